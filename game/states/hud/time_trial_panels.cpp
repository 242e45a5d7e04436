/*
 * Updates the time-trial HUD for the local car. The single and online runs share the lap
 * direction, damage, race time, lap times, lap counter and wrong-way items on every tick. Only the
 * single run adds the nitro gauge, the rivals, the medal times and the end-race sign. Rival items
 * are rewritten only when the rivals' state value changes. The medal times are written once, and
 * the medal award items are hidden once, through flags kept in HudPanels.
 */
#include "engine/platform/string_hash.h"
#include "game/race/systems/progress_system.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_panel_cars.h"
#include "game/states/hud/race_hud_panels.h"
#include "game/states/hud/race_time_text.h"
#include "game/states/race_rules/time_trial_rivals.h"
#include "game/ui/user_interface_system.h"

namespace {

// A rival slot's pair of items: the time and the icon that carries the rival's name.
struct RivalItems {
    uint32_t time;
    uint32_t icon;
};

}  // namespace

void HudPanels::UpdateTimeTrialSinglePanel(const HudPanelContext& context)
{
    UpdateTimeTrialPanel(context, true);
}

void HudPanels::UpdateTimeTrialOnlinePanel(const HudPanelContext& context)
{
    UpdateTimeTrialPanel(context, false);
}

void HudPanels::UpdateTimeTrialPanel(const HudPanelContext& context, bool single)
{
    UserInterfaceSystem& ui = context.ui;
    ShowLapDirection(ui, context.forward);
    const ProgressEntry* entry = FindLocalEntry();
    // Without a local entry only the lap direction is shown.
    if (entry == nullptr)
        return;
    ShowDamage(ui, *entry->car);
    // The single run shows its time limit only while time is left.
    ShowRaceTime(ui, context.race.timeLeft, single);
    ShowLapTimes(ui, *entry);
    SetLapCounter(ui, StringHash("lapCount"), *entry, context.laps, StringHash("lapTotal"), int32_t(context.laps));
    m_wrongWay.Update(ui, entry->drivingBackwards, context.dt, StringHash("wrongWayBackground"), StringHash("wrongWay"));
    // The online run ends here, after the items both runs share.
    if (!single)
        return;
    UpdateNitroGauge(ui, *entry, 0);
    if (context.rivals != nullptr)
        ShowRivals(ui, *context.rivals);
    ShowMedalTimes(ui, context.race);
    // The end-race sign waits for the first completed lap, since before it there is no best lap to
    // compare.
    if (entry->lapsCompleted > 0)
        ShowEndRaceSign(ui, context.race, *entry);
}

void HudPanels::ShowRivals(UserInterfaceSystem& ui, const TimeTrialRivals& rivals)
{
    // An unchanged state value skips the whole rewrite, so items stay as written until the rivals'
    // state moves.
    if (rivals.state == m_rivalStateSeen)
        return;
    m_rivalStateSeen = rivals.state;
    static const RivalItems kItems[] = {{StringHash("leaderTop"), StringHash("leaderTopIcon")},
                                        {StringHash("leaderFriend"), StringHash("leaderFriendIcon")},
                                        {StringHash("leaderNext"), StringHash("leaderNextIcon")}};
    const TimeTrialRivalSlot* const slots[] = {&rivals.top, &rivals.friendSlot, &rivals.next};
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        const TimeTrialRivalSlot& slot = *slots[i];
        // Rivals not found (rank 0) leave their items as they are.
        if (slot.rank == 0)
            continue;
        ShowHudItem(ui, kItems[i].time, true);
        ShowHudItem(ui, kItems[i].icon, true);
        SetHudText(ui, kItems[i].icon, slot.name);
        // The score is converted at 0.001 per unit and shown with 2 decimals, so 61234 is
        // formatted from 61.234 s.
        SetHudText(ui, kItems[i].time, FormatRaceTime(float(slot.score) * 0.001f, 2));
    }
    // The rivals take the medals' place.
    if (rivals.top.rank != 0 && !m_medalAwardsHidden) {
        m_medalAwardsHidden = true;
        for (const char* item : {"goldStarAward", "goldIcon", "silverStarAward", "silverIcon", "bronzeStarAward", "bronzeIcon"})
            ShowHudItem(ui, StringHash(item), false);
    }
}

void HudPanels::ShowMedalTimes(UserInterfaceSystem& ui, const RaceData& race)
{
    if (m_medalTimesWritten)
        return;
    // The limits are written only once, so later changes to timeTrialLimits do not reach these
    // items.
    m_medalTimesWritten = true;
    const char* const items[] = {"goldStarAward", "silverStarAward", "bronzeStarAward"};
    for (std::size_t medal = 0; medal < std::size(items); ++medal)
        SetHudText(ui, StringHash(items[medal]), FormatRaceTime(race.timeTrialLimits[medal], 2));
}

void HudPanels::ShowEndRaceSign(UserInterfaceSystem& ui, const RaceData& race, const ProgressEntry& entry)
{
    // A best lap within bronze: the sign pulses, inviting the early finish.
    const bool withinBronze = race.timeTrialLimits[2] >= entry.bestLapTime;
    ShowHudItem(ui, StringHash("endRaceSign"), !withinBronze);
    ShowHudItem(ui, StringHash("endRaceSignPulsing"), withinBronze);
}
