/*
 * Declares the reflection of the campaign tree: a campaign holds stages, each stage holds events,
 * and each event holds race items, with an unlock list at every level. It also gives range-checked
 * lookups over stages and events.
 */
#include "game/frontend/campaign_data.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "game/frontend/enum_znt_levels.h"
#include "game/frontend/unlock_table.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(ZNTCampaignUnlock);
BRISOLT_REGISTER_CLASS(ZNTCampaignEventItem);
BRISOLT_REGISTER_CLASS(ZNTCampaignEvent);
BRISOLT_REGISTER_CLASS(ZNTCampaignStage);
BRISOLT_REGISTER_CLASS(ZNTCampaign);

namespace {

// An owned object array whose elements are of the named class.
template <class Member>
void DeclareObjectArray(cPropertyDeclaration& declare, const char* name, Member array, const char* elementClass)
{
    // Declares the owned pointer array with its element class attached as a referenced-class
    // attribute; each caller passes the class its array holds.
    declare.Add<cPropertyMPtrArray>(name, array)
        .template Attribute<cAttributeString>(elementClass, kPropAttrReferencedClass)
        .Flag(kPropAttrMemberObject);
}

}  // namespace

void ZNTCampaignUnlock::DeclareProperties(cClassRecord& record)
{
    using C = ZNTCampaignUnlock;
    cPropertyDeclaration declare(record.Properties());
    // Unlock and Type take their values from the named enum classes; CountNeeded is limited to
    // 0..1000.
    declare.Add<cPropertyEnum>("Unlock", &C::Unlock).Attribute<cEnumZNTEditableUnlocks>();
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<cEnumZNTCampaignUnlockTypes>();
    declare.Add<cPropertyInt>("CountNeeded", &C::CountNeeded).Range(0, 1000);
}

void ZNTCampaignEventItem::DeclareProperties(cClassRecord& record)
{
    using C = ZNTCampaignEventItem;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Level", &C::Level).Attribute<cEnumZNTLevels>();
    declare.Add<cPropertyEnum>("Mode", &C::Mode).Attribute<cEnumRaceModes>();
    // Laps are limited to 1..100 and both difficulties to 0..1 by the property declarations.
    declare.Add<cPropertyInt>("Laps", &C::Laps).Range(1, 100);
    declare.Add<cPropertyBool>("Reverse", &C::Reverse);
    declare.Add<cPropertyBool>("Short", &C::Short);
    declare.Add<cPropertyBool>("Shortcuts", &C::Shortcuts);
    declare.Add<cPropertyBool>("Barrels", &C::Barrels);
    declare.Add<cPropertyFloat>("Difficulty", &C::Difficulty).Range(0, 1);
    declare.Add<cPropertyFloat>("DifficultyExtra", &C::DifficultyExtra).Range(0, 1);
}

void ZNTCampaignEvent::DeclareProperties(cClassRecord& record)
{
    using C = ZNTCampaignEvent;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("ID", &C::ID);
    declare.Add<cPropertyString>("Title", &C::Title);
    declare.Add<cPropertyString>("Ticker", &C::Ticker);
    declare.Add<cPropertyString>("LockedTicker", &C::LockedTicker);
    declare.Add<cPropertyString>("MapID", &C::MapID);
    DeclareObjectArray(declare, "EventItems", &C::EventItems, "ZNTCampaignEventItem");
    DeclareObjectArray(declare, "EventUnlocks", &C::EventUnlocks, "ZNTCampaignUnlock");
}

void ZNTCampaignStage::DeclareProperties(cClassRecord& record)
{
    using C = ZNTCampaignStage;
    cPropertyDeclaration declare(record.Properties());
    DeclareObjectArray(declare, "Events", &C::Events, "ZNTCampaignEvent");
    DeclareObjectArray(declare, "StageUnlocks", &C::StageUnlocks, "ZNTCampaignUnlock");
}

void ZNTCampaign::DeclareProperties(cClassRecord& record)
{
    using C = ZNTCampaign;
    cPropertyDeclaration declare(record.Properties());
    DeclareObjectArray(declare, "Stages", &C::Stages, "ZNTCampaignStage");
    DeclareObjectArray(declare, "CampaignUnlocks", &C::CampaignUnlocks, "ZNTCampaignUnlock");
}

const char* ZNTCampaign::StageClassName(int32_t stage)
{
    static constexpr const char* kNames[kClassNames] = {"Class1", "Class2", "Class3", "Class4"};
    // The index is clamped, not checked: -3 gives Class1, and any stage at or past the last index
    // gives the last name.
    return kNames[std::clamp(stage, 0, kClassNames - 1)];
}

ZNTCampaignStage* ZNTCampaign::Stage(int32_t stage) const
{
    // Null for a negative index, or one at or past the stage count.
    return stage >= 0 && stage < Stages.Count() ? Stages[stage] : nullptr;
}

ZNTCampaignEvent* ZNTCampaign::Event(int32_t stage, int32_t event) const
{
    const ZNTCampaignStage* found = Stage(stage);
    // Null when the stage is missing or the event index lies outside its event list; stage 1,
    // event 0 reads Stages[1]->Events[0].
    return found != nullptr && event >= 0 && event < found->Events.Count() ? found->Events[event] : nullptr;
}

int32_t ZNTCampaign::EventCount() const
{
    int32_t count = 0;
    // Stages are iterated as cObject pointers and cast back; a null stage counts as zero, so
    // stages with 3, null and 2 events give 5.
    for (const cObject* stage : Stages)
        count += stage != nullptr ? static_cast<const ZNTCampaignStage*>(stage)->Events.Count() : 0;
    return count;
}
