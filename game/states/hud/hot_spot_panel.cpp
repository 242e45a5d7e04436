/*
 * Draws the online hot-spot HUD. The local player's record supplies the damage, the spot
 * countdown, the total score and the spot count, with red-alert variants for low time and the last
 * spot. Every player then gets a score row, in the order of the race's player list, whose name
 * column alternates between the name and the score on a clock kept in the panels.
 */
#include "engine/platform/string_hash.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_panel_cars.h"
#include "game/states/hud/race_hud_panels.h"
#include "game/states/hud/race_time_text.h"
#include "game/ui/base/game_names.h"
#include "game/ui/user_interface_system.h"

#include <string>

namespace {

// Both items get the text; the red-alert one shows in place of the plain one while `redAlert`.
void ShowPlainOrRedAlert(UserInterfaceSystem& ui, const std::string& text, bool redAlert, const char* plain,
                         const char* alert)
{
    // Both items are kept up to date, so switching between them never shows stale text.
    const uint32_t plainId = StringHash(plain);
    const uint32_t alertId = StringHash(alert);
    SetHudText(ui, plainId, text);
    SetHudText(ui, alertId, text);
    ShowHudItem(ui, plainId, !redAlert);
    ShowHudItem(ui, alertId, redAlert);
}

}  // namespace

void HudPanels::UpdateHotSpotOnlinePanel(const HudPanelContext& context)
{
    UserInterfaceSystem& ui = context.ui;
    const RaceData& race = context.race;
    for (const HotSpotPlayer& player : race.hotSpotPlayers) {
        // Only the player keyed kPlayer1Id drives the top items, and the loop stops at the first
        // match.
        if (player.playerKey != kPlayer1Id)
            continue;
        if (player.car != nullptr)
            ShowDamage(ui, *player.car);
        ShowPlainOrRedAlert(ui, FormatRaceTime(race.hotSpotTimer, 2), race.hotSpotTimer < kHotSpotRedAlertSeconds,
                            "hotSpotCountdown", "hotSpotRedAlertCountdown");
        SetHudText(ui, StringHash("hotSpotScore"), std::to_string(player.totalScore));
        const std::string count = std::to_string(race.currentHotSpot) + "/" + std::to_string(race.hotSpotCount);
        // The count turns red on the last spot; for example, with 4 spots and currentHotSpot 3 it
        // shows "3/4" in red. Comparing as int64 avoids mixing signed and unsigned values.
        ShowPlainOrRedAlert(ui, count, int64_t(race.hotSpotCount) == int64_t(race.currentHotSpot) + 1, "hotSpotCount",
                            "hotSpotRedAlertCount");
        break;
    }
    // The score rows flip between the players' names and their scores every 3 s of the row
    // clock, which runs one frame per row and tick.
    static const HudRowIds kNames = MakeHudRowIds("pos_box");
    static const HudRowIds kPlaces = MakeHudRowIds("pos_sml");
    for (std::size_t row = 0; row < race.hotSpotPlayers.size(); ++row) {
        const HotSpotPlayer& player = race.hotSpotPlayers[row];
        // dt is added once per row, so with 4 rows and dt 0.02 the clock advances 0.08 per tick.
        m_hotSpotAccumulator += context.dt;
        if (m_hotSpotAccumulator > kHotSpotRowSeconds) {
            // A flip in the middle of the loop means rows before and after it show different
            // columns in that tick.
            m_hotSpotNames = !m_hotSpotNames;
            m_hotSpotAccumulator = 0.0f;
        }
        if (m_hotSpotNames)
            SetHudWideText(ui, HudRowId(kNames, row), player.displayName);
        else
            SetHudText(ui, HudRowId(kNames, row), std::to_string(player.totalScore));
        // The place column is the row index plus 1, in player-list order, not ranked by score.
        SetHudText(ui, HudRowId(kPlaces, row), std::to_string(row + 1));
    }
}
