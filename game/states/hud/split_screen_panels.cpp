/*
 * Builds the hashed item ids of each split-screen player and updates their HUD panels for the
 * standard and elimination modes. SplitPlayerItems joins each item name with the player number,
 * and SplitPlayer binds the position, total and damage displays to those ids on the HUD page. Each
 * tick UpdateSplitPanels walks the running cars, matches each one to a local player's slot and
 * panel, and shows that panel's items once. It then refreshes position, car count, damage,
 * wrong-way, lap counter and nitro every tick. The elimination variant leaves out the lap time and
 * adds the red alert for the last running position and the elimination timer.
 */
#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/race/systems/progress_system.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_panel_cars.h"
#include "game/states/hud/race_hud_panels.h"
#include "game/ui/base/race_page_names.h"
#include "game/ui/state/run_report.h"
#include "game/ui/user_interface_system.h"

#include <string>
#include <string_view>

namespace {

// The id of `before` + the player number + `after`: ("P", "wrongWay") gives "P1wrongWay",
// ("racePositionGroupP", "") gives "racePositionGroupP1".
uint32_t PlayerItemId(std::string_view before, uint32_t player, std::string_view after)
{
    // Numbers are not padded: player 12 with ("P", "wrongWay") gives "P12wrongWay".
    std::string name(before);
    name += std::to_string(player);
    name += after;
    return StringHash(name);
}

}  // namespace

// The nitro group and bar differ only by the suffix: player 2 gives "nitroP2Group" for the group
// and "nitroP2" for the bar.
SplitPlayerItems::SplitPlayerItems(uint32_t n)
    : player(n), positionGroup(PlayerItemId("racePositionGroupP", n, "")),
      totalGroup(PlayerItemId("raceTotalPositionGroupP", n, "")), positionSlash(PlayerItemId("P", n, "positionSlash")),
      damageGroup(PlayerItemId("damageGroupP", n, "")), nitroGroup(PlayerItemId("nitroP", n, "Group")),
      nitroBar(PlayerItemId("nitroP", n, "")), nitroIcon(PlayerItemId("nitroIconP", n, "")),
      lapTime(PlayerItemId("lapTimeP", n, "")), lapBackground(PlayerItemId("lapBackgroundP", n, "")),
      lapCount(PlayerItemId("lapCountP", n, "")), lapTotal(PlayerItemId("lapTotalP", n, "")),
      lapCounterClockwise(PlayerItemId("lapCounterClockwiseP", n, "")), lapClockwise(PlayerItemId("lapClockwiseP", n, "")),
      wrongWayBackground(PlayerItemId("P", n, "wrongWayBackground")), wrongWay(PlayerItemId("P", n, "wrongWay")),
      positionBackground(PlayerItemId("P", n, "positionBackground")),
      positionBackgroundRedAlert(PlayerItemId("P", n, "positionBackgroundRedAlert")),
      damageBackground(PlayerItemId("P", n, "damageBackground")), carIcon(PlayerItemId("P", n, "carIcon")),
      currentLapTimeIcon(PlayerItemId("P", n, "currentLapTimeIcon"))
{
}

// position, total and damage read ids from items, so items must be declared before them for the
// member order to initialize it first.
HudPanels::SplitPlayer::SplitPlayer(uint32_t player)
    : items(player), position(kHudPageId, items.positionGroup), total(kHudPageId, items.totalGroup),
      damage(kHudPageId, items.damageGroup)
{
}

void HudPanels::UpdateStandardSplitPanels(const HudPanelContext& context)
{
    UpdateSplitPanels(context, false);
}

void HudPanels::UpdateEliminationSplitPanels(const HudPanelContext& context)
{
    UpdateSplitPanels(context, true);
}

void HudPanels::UpdateSplitPanels(const HudPanelContext& context, bool elimination)
{
    UserInterfaceSystem& ui = context.ui;
    // The race time is shown before the settings check, so it appears even when no
    // PlayerSettingsSystem exists.
    ShowRaceTime(ui, context.race.timeLeft, false);
    const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    if (players == nullptr)
        return;
    // The last running position is taken once per tick and compared with each car for the red
    // alert.
    const uint32_t lastPosition = LastRunningPosition();
    for (const ProgressEntry& entry : RunningCars()) {
        const PlayerSlot* slot = players->FindPlayerSlot(uint32_t(entry.playerKey));
        // Cars with no player slot or car, or whose local index is outside the split panels, are
        // skipped; this keeps the m_split index in range.
        if (slot == nullptr || entry.car == nullptr || slot->localPlayerIndex >= kSplitPlayers)
            continue;
        SplitPlayer& player = m_split[slot->localPlayerIndex];
        const SplitPlayerItems& items = player.items;
        ShowSplitPlayer(ui, player, context.forward, elimination);
        player.position.Show(ui, int32_t(entry.position));
        player.total.Show(ui, CountRaceCars(context.race));
        player.damage.Show(ui, CarDamage(*entry.car));
        player.wrongWay.Update(ui, entry.drivingBackwards, context.dt, items.wrongWayBackground, items.wrongWay);
        SetLapCounter(ui, items.lapCount, entry, context.laps, items.lapTotal, int32_t(context.laps));
        UpdateNitroGauge(ui, entry, items.player);
        if (elimination) {
            // The red alert is raised for the car in the last running position: with four cars
            // running, the car in position 4.
            ShowRedAlert(ui, player.redAlert, entry.position == lastPosition, items.positionBackground,
                         items.positionBackgroundRedAlert);
            // The elimination timer is updated once for each local car handled in this tick.
            UpdateEliminationTimer(ui, context.race);
        }
    }
}

void HudPanels::ShowSplitPlayer(UserInterfaceSystem& ui, SplitPlayer& player, bool forward, bool elimination)
{
    // Items are shown only the first time each panel is handled; after that only their contents
    // change.
    if (player.shown)
        return;
    player.shown = true;
    const SplitPlayerItems& items = player.items;
    ReportRun("race hud player %u panels shown", unsigned(items.player));
    for (const uint32_t item : {items.positionGroup, items.totalGroup, items.positionSlash, items.damageGroup,
                                items.lapBackground, items.lapCount, items.lapTotal, items.nitroBar, items.nitroIcon})
        ShowHudItem(ui, item, true);
    // Elimination panels never show the lap time.
    if (!elimination)
        ShowHudItem(ui, items.lapTime, true);
    // Player numbers 3 and above also get the position and damage backgrounds, the car icon and
    // the current-lap-time icon.
    if (items.player >= 3) {
        for (const uint32_t item : {items.positionBackground, items.damageBackground, items.carIcon, items.currentLapTimeIcon})
            ShowHudItem(ui, item, true);
    }
    // Exactly one of the two direction items is shown, chosen by the forward flag.
    ShowHudItem(ui, items.lapClockwise, forward);
    ShowHudItem(ui, items.lapCounterClockwise, !forward);
}
