/*
 * Registers the component base without a factory, so it is never instantiated directly, and gives
 * cUserPreferences the transient attribute that IsNotStored checks.
 */
#include "engine/online/player_profile_component.h"

#include "engine/core/reflection/attribute.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPlayerProfileComponent);
BRISOLT_REGISTER_CLASS(cUserPreferences);

bool cPlayerProfileComponent::IsNotStored(const cClassRecord* cls)
{
    return cls->Attributes().Has(kClassAttrTransient);
}

void cUserPreferences::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}
