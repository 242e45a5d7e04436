/*
 * Registers the three campaign result classes with the reflection system and declares the named
 * properties of each. A stage result holds its event results, and a campaign result holds its
 * stage results, through member-object pointer arrays. The campaign, stage and event tree is
 * therefore described to the reflection system only by these declarations.
 */
#include "game/frontend/player_campaign_results.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer_array.h"

BRISOLT_REGISTER_CLASS(cPlayerEventResults);
BRISOLT_REGISTER_CLASS(cPlayerStageResults);
BRISOLT_REGISTER_CLASS(cPlayerCampaignResults);

void cPlayerEventResults::DeclareProperties(cClassRecord& record)
{
    using C = cPlayerEventResults;
    cPropertyDeclaration declare(record.Properties());
    // Each name is bound to a member pointer of cPlayerEventResults. The defaults set in the
    // header, such as FLT_MAX for BestTime, are what a new object carries before any value is set.
    declare.Add<cPropertyInt>("BestResult", &C::BestResult);
    declare.Add<cPropertyFloat>("BestTime", &C::BestTime);
    declare.Add<cPropertyInt>("WinCount", &C::WinCount);
    declare.Add<cPropertyInt>("PodiumCount", &C::PodiumCount);
    declare.Add<cPropertyInt>("FinishCount", &C::FinishCount);
}

void cPlayerStageResults::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The referenced-class attribute names the element class by the same string under which it is
    // registered above, and the member-object flag marks the array's elements as objects it holds.
    declare.Add<cPropertyMPtrArray>("EventResults", &cPlayerStageResults::EventResults)
        .Attribute<cAttributeString>("cPlayerEventResults", kPropAttrReferencedClass)
        .Flag(kPropAttrMemberObject);
}

void cPlayerCampaignResults::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The same pattern one level up: the elements are cPlayerStageResults, which in turn declare
    // their own EventResults.
    declare.Add<cPropertyMPtrArray>("StageResults", &cPlayerCampaignResults::StageResults)
        .Attribute<cAttributeString>("cPlayerStageResults", kPropAttrReferencedClass)
        .Flag(kPropAttrMemberObject);
}
