/*
 * Registers the match-making interfaces and session classes with the class registry, with
 * cMatchSession as the only one given a factory. Declares each slave's Owner as a weak
 * owner-pointer property. GetOwner casts Owner to cMatchAPI without a check, so Owner must only
 * ever be set to a cMatchAPI.
 */
#include "engine/online/match_api_slave.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/online/match_api.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(iMatchAPI_Callback);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(iMatchAPISlave);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(iMatchAPIInvitationSlave);
BRISOLT_REGISTER_CLASS(cMatchSession);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cMatchVoice);

void iMatchAPISlave::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Owner", &iMatchAPISlave::Owner).Flag(kPropAttrOwnerPointer);
}

cMatchAPI* iMatchAPISlave::GetOwner() const
{
    return static_cast<cMatchAPI*>(Owner.Get());
}

void iMatchAPIInvitationSlave::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Owner", &iMatchAPIInvitationSlave::Owner).Flag(kPropAttrOwnerPointer);
}

cMatchAPI* iMatchAPIInvitationSlave::GetOwner() const
{
    return static_cast<cMatchAPI*>(Owner.Get());
}
