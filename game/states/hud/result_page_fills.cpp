/*
 * Fills the race-over pages that show the local player's own result, using the race's result rows
 * (the local row through FindLocalResultRow), the stats recorder's player records and the
 * time-trial rivals carried in RaceOverContext. The summary and both laurel updates act only while
 * their page is current and write it once, guarded by a flag. The unlock page is handled again
 * every tick while it is current. The free helpers turn lap times, medal or rival limits and
 * places into star counts, laurel indices and the firework value. ShowPlaceTitles switches the
 * congratulation and better-luck items by place.
 */
#include "game/states/hud/result_page_fills.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/race/systems/firework_system.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_items.h"
#include "game/states/hud/race_time_text.h"
#include "game/states/hud/result_boards.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_rules/time_trial_rivals.h"
#include "game/ui/base/race_page_names.h"
#include "game/ui/user_interface_system.h"

#include <cstdio>

namespace {

// Places 1 to 3 count as the podium, and the laurel within a set is kPodiumPlaces - place.
constexpr uint32_t kPodiumPlaces = 3;
constexpr int32_t kLaurelsPerSet = 3;
constexpr int32_t kFillDecimals = 3;

uint32_t PlaceSpriteId(uint32_t place)
{
    // The place is written without padding: place 5 gives the id of "nxttime_5sprite".
    return StringHash("nxttime_" + std::to_string(place) + "sprite");
}

PlayerStatsRecord* CurrentRecord()
{
    GameStatsRecorder* recorder = GameStatsRecorder::Instance();
    // Without a recorder the result is null, which callers read as a best time of 0 and a score
    // gain of 0.
    return recorder != nullptr ? recorder->GetCurrentPlayerRecord() : nullptr;
}

std::string PlusText(int32_t value)
{
    char text[16];
    // For example, 250 gives "+250"; 16 bytes hold the sign, every int32 digit and the terminator.
    std::snprintf(text, sizeof text, "+%d", value);
    return text;
}

std::string LocalRecordText()
{
    const PlayerStatsRecord* record = CurrentRecord();
    // Without a current record this formats 0 seconds.
    return FormatRaceTime(record != nullptr ? record->GetBestTime() : 0.0f, kFillDecimals);
}

// Places the group in slot 0 of the page.
void PlaceGroup(UserInterfaceSystem& ui, uint32_t pageId, const char* group)
{
    ui.setPageGroupId(pageId, 0, StringHash(group));
}

}  // namespace

int32_t TimeTrialStars(float bestLap, float gold, float silver, float bronze)
{
    // A NaN lap fails this test too, so it also gets 0 stars.
    if (!(bestLap > 0.0f))
        return 0;
    // Example: lap 62, gold 60, silver 65, bronze 70: gold fails (60 < 62) and silver holds (65 >=
    // 62), giving 2.
    if (gold >= bestLap)
        return 3;
    if (silver >= bestLap)
        return 2;
    return bronze >= bestLap ? 1 : 0;
}

std::array<float, 3> SummaryStarLimits(const float (&medalTimes)[3], const TimeTrialRivals* rivals)
{
    std::array<float, 3> limits = {medalTimes[0], medalTimes[1], medalTimes[2]};
    if (rivals == nullptr)
        return limits;
    // Rival scores are converted at 0.001 per unit, so a score of 61234 becomes 61.234 s.
    const auto seconds = [](const TimeTrialRivalSlot& slot) { return float(slot.score) * 0.001f; };
    if (rivals->top.rank != 0)
        limits = {seconds(rivals->top), -1.0f, -1.0f};
    if (rivals->friendSlot.rank != 0)
        limits[1] = seconds(rivals->friendSlot);
    if (rivals->next.rank != 0)
        limits[2] = seconds(rivals->next);
    return limits;
}

int32_t EndRaceLaurelIndex(uint32_t place, bool secondLaurelSet)
{
    // For example, place 1 with the second set gives 3 - 1 + 3 = 5, place 3 with the first set
    // gives 0, and place 4 gives -1.
    if (place > kPodiumPlaces)
        return -1;
    return int32_t(kPodiumPlaces - place) + (secondLaurelSet ? kLaurelsPerSet : 0);
}

void SetFireworksValue(int32_t value)
{
    // When the race has no FireworkSystem the value is dropped.
    if (const auto fireworks = RaceSystem<FireworkSystem>())
        fireworks->fireworksValue = value;
}

void ResultPageFills::ShowPlaceTitles(UserInterfaceSystem& ui, uint32_t place)
{
    // Place 0 is at or below 3, so a row without a place gets the congratulation title and no
    // place sprite.
    const bool podium = place <= kPodiumPlaces;
    ShowHudItem(ui, StringHash("congratulationTitle"), podium);
    ShowHudItem(ui, StringHash("betterLuckTitle"), !podium);
    ShowHudItem(ui, StringHash("betterLuckFlagSprite"), !podium);
    ShowHudItem(ui, PlaceSpriteId(place), !podium);
}

void ResultPageFills::UpdateTimeTrialSummary(const RaceOverContext& context)
{
    UserInterfaceSystem& ui = context.ui;
    if (m_summaryWritten || ui.GetCurrentPageId() != kTimeTrialSummaryId)
        return;
    // The flag is set before the row lookup, so without a local row the page keeps only its titles
    // and is not tried again.
    m_summaryWritten = true;
    SetHudText(ui, StringHash("resultTrackTitle"), context.trackName);
    SetHudText(ui, StringHash("resultModeTitle"), RaceModeTitle(context.raceMode));
    const RaceResultRow* row = FindLocalResultRow(context.race);
    if (row == nullptr)
        return;
    // The pointer difference gives the row's index in resultRows, and the player's name goes into
    // the item of that index.
    const std::size_t index = std::size_t(row - context.race.resultRows.data());
    SetHudWideText(ui, HudRowId(MakeHudRowIds("resultPlayer"), index), row->displayName);
    SetHudText(ui, StringHash("sessionBest"), FormatRaceTime(row->bestLap, kFillDecimals));
    GameStatsRecorder* recorder = GameStatsRecorder::Instance();
    // The lap is scored on the row's own player record before the local record and the score gain
    // are read, so both are read after the scoring call.
    if (PlayerStatsRecord* player = recorder != nullptr ? recorder->FindPlayerRecord(row->playerKey) : nullptr)
        ScoreTimeTrialLap(*player, row->bestLap);
    SetHudText(ui, StringHash("localRecord"), LocalRecordText());
    const PlayerStatsRecord* current = CurrentRecord();
    SetHudText(ui, StringHash("driverScoreValue"), PlusText(current != nullptr ? int32_t(current->statistics.raceScoreGain) : 0));
    const std::array<float, 3> limits = SummaryStarLimits(context.race.timeTrialLimits, context.rivals);
    // Example: rival limits {61.0, -1, -1} give 3 stars for a 60.5 s lap and 0 stars for a 62 s
    // lap.
    const int32_t stars = TimeTrialStars(row->bestLap, limits[0], limits[1], limits[2]);
    // StarGroup is placed in slot 0 before the selection is moved by the star count, and the
    // summary group is placed there afterwards.
    PlaceGroup(ui, kTimeTrialSummaryId, "StarGroup");
    ui.MoveGroupSelection(stars, false);
    PlaceGroup(ui, kTimeTrialSummaryId, "timeTrialSummaryGroup");
}

void ResultPageFills::FillTimeTrialSummaryPlayer(const RaceOverContext& context)
{
    if (m_summaryPlayerWritten)
        return;
    // The page is not checked here, and the flag is set even when no local row is found.
    m_summaryPlayerWritten = true;
    const HudRowIds players = MakeHudRowIds("resultPlayer");
    const std::vector<RaceResultRow>& rows = context.race.resultRows;
    if (const RaceResultRow* row = FindLocalResultRow(context.race))
        SetHudWideText(context.ui, HudRowId(players, std::size_t(row - rows.data())), row->displayName);
}

void ResultPageFills::UpdateEndRaceLaurelPage(const RaceOverContext& context)
{
    UserInterfaceSystem& ui = context.ui;
    if (m_endRaceLaurelWritten)
        return;
    // Until this page has been written, every tick on another page resets the fireworks to 0; once
    // written, the early return above leaves the value alone.
    if (ui.GetCurrentPageId() != kEndRaceLaurelPageId) {
        SetFireworksValue(0);
        return;
    }
    m_endRaceLaurelWritten = true;
    PlaceGroup(ui, kEndRaceLaurelPageId, "EndRaceLaurelGroup");
    if (const RaceResultRow* row = FindLocalResultRow(context.race)) {
        SetHudWideText(ui, StringHash("endRaceLaurelCurrentPlayer"), row->displayName);
        SetHudText(ui, StringHash("sessionBest"), FormatRaceTime(row->bestLap, kFillDecimals));
        SetHudText(ui, StringHash("localRecord"), LocalRecordText());
        ShowPlaceTitles(ui, row->place);
        // Example: place 2 on the first set gives laurel 1 and turns fireworks on; place 5 gives
        // -1, so no laurel is selected and fireworks stay at 0.
        const int32_t laurel = EndRaceLaurelIndex(row->place, context.secondLaurelSet);
        if (laurel >= 0)
            ui.SetGroupIndex(StringHash("EndRaceLaurelGroup"), 0, uint32_t(laurel));
        SetFireworksValue(laurel >= 0 ? 1 : 0);
        // The points line is written only for playlists of more than one race; for a single race
        // the item keeps whatever it held.
        if (context.raceCount > 1) {
            char points[64];
            std::snprintf(points, sizeof points, "#%d |S_PS_PTS", row->points);
            SetHudText(ui, StringHash("endRaceLaurelCurrentPoints"), points);
        }
    }
    PlaceGroup(ui, kEndRaceLaurelPageId, "EndRaceLaurelButtonGroup");
}

void ResultPageFills::UpdateLaurelPage(const RaceOverContext& context)
{
    UserInterfaceSystem& ui = context.ui;
    if (m_laurelWritten || ui.GetCurrentPageId() != kLaurelPageId)
        return;
    m_laurelWritten = true;
    const int32_t level = context.laurelLevel;
    PlaceGroup(ui, kLaurelPageId, "LaurelGroup");
    // The laurel level runs from 1 to 3 and maps to group index 0 to 2 (gold 3 selects index 2);
    // level 0 leaves the group index as it was.
    if (level != 0)
        ui.SetGroupIndex(StringHash("LaurelGroup"), 0, uint32_t(level - 1));
    PlaceGroup(ui, kLaurelPageId, "LaurelButtonGroup");
    // When a local row exists, ShowPlaceTitles below sets both titles again by place, so the
    // laurel level decides the titles only without a row.
    ShowHudItem(ui, level != 0 ? StringHash("congratulationTitle") : StringHash("betterLuckTitle"), true);
    if (const RaceResultRow* row = FindLocalResultRow(context.race)) {
        SetHudWideText(ui, StringHash("laurelCurrentPlayer"), row->displayName);
        ShowPlaceTitles(ui, row->place);
    }
}

void ResultPageFills::UpdateRaceUnlockPage(const RaceOverContext& context)
{
    UserInterfaceSystem& ui = context.ui;
    // No written-once flag applies here: navigation is handled on every tick while the page is
    // current.
    if (ui.GetCurrentPageId() != kRaceUnlockId)
        return;
    ControllerManager* controllers = GameControllers();
    // A negative lead controller falls back to controller 0.
    const int32_t lead = context.leadController < 0 ? 0 : context.leadController;
    const std::shared_ptr<InputContext> navigation =
        controllers != nullptr ? controllers->FindContext(lead, input_name::kNavigationControl) : nullptr;
    // The group is placed even when no navigation context is found.
    PlaceGroup(ui, kRaceUnlockId, "raceUnlockGroup");
    if (navigation == nullptr)
        return;
    navigation->UpdateMenuNavigation();
    // Right gives +1 and left gives -1; with both held in one tick both moves apply, right first,
    // each with its own cursor sound.
    for (const int32_t move : {navigation->NavigationRight() ? 1 : 0, navigation->NavigationLeft() ? -1 : 0}) {
        // While the page animates, moves are dropped, not queued.
        if (move == 0 || ui.IsCurrentPageAnimating())
            continue;
        ui.MoveGroupSelection(move, false);
        if (cPRGame* game = cPRGame::Instance())
            game->UISounds().Play(cUISounds::kCursor);
    }
}
