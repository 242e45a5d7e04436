/*
 * Exposes the campaign manager to the menu scripts as methods of a Lua object registered under
 * kName. Each method looks up the instance when called, so without a manager the getters return
 * defaults: 0, an empty string, -1 or false. The setters do nothing in that case. Stage and event
 * arguments follow the manager's index rule. The setters store the raw index after checking it,
 * and setting the event index starts that event. The methods are added in a && chain, so the first
 * failure skips all later ones, and registration is still ended.
 */
#include "game/frontend/campaign_manager_script.h"

#include "game/frontend/campaign_manager.h"

#include <string>

namespace {

using Values = ScriptValueList;

// The event of the call's (stage, event) arguments; null without one.
const ZNTCampaignEvent* EventOfArguments(const Values& a)
{
    const cCampaignManager* manager = cCampaignManager::Instance();
    // Argument 0 is the stage and argument 1 the event. Both are clamped by EventAt, so an index
    // past the end reads the last one.
    return manager != nullptr ? manager->EventAt(a.IntAt(0), a.IntAt(1)) : nullptr;
}

const ZNTCampaignEventItem* FirstItemOfArguments(const Values& a)
{
    const ZNTCampaignEvent* event = EventOfArguments(a);
    // Only the first item answers the item getters. An event's later races are never visible to
    // the scripts.
    return event != nullptr && event->EventItems.Count() > 0 ? event->EventItems[0] : nullptr;
}

// A text field of the event, "" without the event.
template <cString ZNTCampaignEvent::*Field>
void EventText(Values& a, Values& r)
{
    const ZNTCampaignEvent* event = EventOfArguments(a);
    // Copies the field into a std::string. An event without the text gives "".
    r.SetString(event != nullptr ? std::string((event->*Field).CStr()) : std::string());
}

void SetInt(Values& r, int32_t value)
{
    // SetInt takes a pointer, so the value is passed through this local.
    r.SetInt(&value);
}

}  // namespace

bool CampaignManagerScript::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod(
        "getStageCount",
        [](Values&, Values& r) {
            const cCampaignManager* manager = cCampaignManager::Instance();
            SetInt(r, manager != nullptr ? manager->campaign.Stages.Count() : 0);
        },
        {}, Values::Of("i"));
    bound = bound && AddMethod(
                         "getEventCount",
                         [](Values& a, Values& r) {
                             const cCampaignManager* manager = cCampaignManager::Instance();
                             // The stage argument is clamped. With 4 stages, getEventCount(9)
                             // returns the fourth stage's count.
                             const ZNTCampaignStage* stage = manager != nullptr ? manager->StageAt(a.IntAt(0)) : nullptr;
                             SetInt(r, stage != nullptr ? stage->Events.Count() : 0);
                         },
                         Values::Of("i"), Values::Of("i"));
    bound = bound && AddMethod("getEventId", EventText<&ZNTCampaignEvent::ID>, Values::Of("ii"), Values::Of("s"));
    bound = bound && AddMethod("getEventTitle", EventText<&ZNTCampaignEvent::Title>, Values::Of("ii"), Values::Of("s"));
    bound = bound && AddMethod("getEventTicker", EventText<&ZNTCampaignEvent::Ticker>, Values::Of("ii"), Values::Of("s"));
    bound = bound && AddMethod("getEventLockedTicker", EventText<&ZNTCampaignEvent::LockedTicker>, Values::Of("ii"),
                               Values::Of("s"));
    bound = bound && AddMethod("getMapID", EventText<&ZNTCampaignEvent::MapID>, Values::Of("ii"), Values::Of("s"));
    bound = bound && AddMethod(
                         "getRaceMode",
                         [](Values& a, Values& r) {
                             const ZNTCampaignEventItem* item = FirstItemOfArguments(a);
                             // The stored Mode is returned raw, unlike ModeIndex. -1 means there
                             // is no item.
                             SetInt(r, item != nullptr ? item->Mode : -1);
                         },
                         Values::Of("ii"), Values::Of("i"));
    bound = bound && AddMethod(
                         "getLapsNr",
                         [](Values& a, Values& r) {
                             const ZNTCampaignEventItem* item = FirstItemOfArguments(a);
                             SetInt(r, item != nullptr ? item->Laps : -1);
                         },
                         Values::Of("ii"), Values::Of("i"));
    bound = bound && AddMethod(
                         "isReverse",
                         [](Values& a, Values& r) {
                             const ZNTCampaignEventItem* item = FirstItemOfArguments(a);
                             const bool reverse = item != nullptr && item->Reverse;
                             r.SetBool(&reverse);
                         },
                         Values::Of("ii"), Values::Of("b"));
    bound = bound && AddMethod(
                         "setStageIndex",
                         [](Values& a, Values&) {
                             cCampaignManager* manager = cCampaignManager::Instance();
                             // StageAt clamps, so this only rejects calls while the campaign has
                             // no stages. The raw index is stored, e.g. 9 with 4 stages, and read
                             // later as the last stage. eventIndex is left unchanged.
                             if (manager != nullptr && manager->StageAt(a.IntAt(0)) != nullptr)
                                 manager->stageIndex = a.IntAt(0);
                         },
                         Values::Of("i"), {});
    bound = bound && AddMethod(
                         "setEventIndex",
                         [](Values& a, Values&) {
                             cCampaignManager* manager = cCampaignManager::Instance();
                             // The event is checked against the current stageIndex, so scripts
                             // must set the stage before the event.
                             if (manager == nullptr || manager->EventAt(manager->stageIndex, a.IntAt(0)) == nullptr)
                                 return;
                             manager->eventIndex = a.IntAt(0);
                             // Selecting an event builds its playlist at once.
                             manager->StartEvent();
                         },
                         Values::Of("i"), {});
    bound = bound && AddMethod(
                         "getStageIndex",
                         [](Values&, Values& r) {
                             const cCampaignManager* manager = cCampaignManager::Instance();
                             // The raw stored index is returned, not its clamped form.
                             SetInt(r, manager != nullptr ? manager->stageIndex : 0);
                         },
                         {}, Values::Of("i"));
    bound = bound && AddMethod(
                         "getEventIndex",
                         [](Values&, Values& r) {
                             const cCampaignManager* manager = cCampaignManager::Instance();
                             SetInt(r, manager != nullptr ? manager->eventIndex : 0);
                         },
                         {}, Values::Of("i"));
    bound = bound && AddMethod(
                         "getEventResult",
                         [](Values& a, Values& r) {
                             cCampaignManager* manager = cCampaignManager::Instance();
                             // Without a manager this gives 1, matching GetEventResult without a
                             // profile.
                             SetInt(r, manager != nullptr ? manager->GetEventResult(a.IntAt(0), a.IntAt(1)) : 1);
                         },
                         Values::Of("ii"), Values::Of("i"));
    // Ends registration even after a failed AddMethod. The result tells whether every method was
    // added.
    EndRegistration();
    return bound;
}
