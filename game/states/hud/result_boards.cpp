/*
 * Fills the race-over pages each tick. UpdateRaceOverPages first meets the other racers at the
 * results sync point of the race's peer session, which refreshes the input's ready flag. It then
 * opens the first page once and counts down the online auto-continue. Next it fills the boards of
 * the race mode and hands the laurel, unlock and summary pages to m_fills, then updates the input
 * last. Boards remember first ticks, written row keys and the next item's visibility, so most text
 * is written once; Reset rebuilds the object for a new race.
 */
#include "game/states/hud/result_boards.h"

#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/race_end_pages_input.h"
#include "game/frontend/race_settings.h"
#include "game/session/peer_session.h"
#include "game/session/sync_point.h"
#include "game/states/game_state.h"
#include "game/states/hud/race_time_text.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/base/game_names.h"
#include "game/ui/base/number_text.h"
#include "game/ui/base/race_page_names.h"
#include "game/ui/state/run_report.h"
#include "game/ui/script_system.h"
#include "game/ui/user_interface_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Board times show three decimals, against two on the in-race HUD.
constexpr int32_t kBoardDecimals = 3;
// The music of the race's track, which the results play.
constexpr int32_t kTrackMusicCue = 2;

// Example: 12 gives "+12". A negative value keeps its own sign after the plus, and 16 characters
// hold any int32.
std::string PlusNumber(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "+%d", value);
    return text;
}

// Yields 0 when there is no recorder or no current player record.
int32_t CurrentDriverScoreGain()
{
    GameStatsRecorder* recorder = GameStatsRecorder::Instance();
    const PlayerStatsRecord* record = recorder != nullptr ? recorder->GetCurrentPlayerRecord() : nullptr;
    return record != nullptr ? int32_t(record->statistics.raceScoreGain) : 0;
}

}  // namespace

// An out-of-range mode falls back to the last title. Example: mode 7 is clamped to index 3.
std::string RaceModeTitle(uint32_t mode)
{
    static constexpr const char* kModeTitles[] = {"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL", "S_HOTSPOT"};
    constexpr std::size_t count = std::size(kModeTitles);
    return kModeTitles[mode < count ? mode : count - 1];
}

// Returns the first row of the local player 1, or null when no row has that key.
const RaceResultRow* FindLocalResultRow(const RaceData& race)
{
    for (const RaceResultRow& row : race.resultRows) {
        if (row.playerKey == kPlayer1Id)
            return &row;
    }
    return nullptr;
}

// Yields 0 when the local player has no result row.
uint32_t GetLocalFinishPosition(const RaceData& race)
{
    const RaceResultRow* row = FindLocalResultRow(race);
    return row != nullptr ? row->place : 0;
}

// Each member holds the per-row item ids derived from one base name by MakeHudRowIds.
ResultBoards::ResultBoards()
    : m_player(MakeHudRowIds("resultPlayer")), m_model(MakeHudRowIds("resultModel")),
      m_time(MakeHudRowIds("resultTime")), m_points(MakeHudRowIds("resultPoints")),
      m_driverScore(MakeHudRowIds("resultDriverScore")), m_champPlayer(MakeHudRowIds("champResultPlayer")),
      m_champPoints(MakeHudRowIds("champResultPoints"))
{
}

// Assigning a new object clears the page-opened, first-tick, session, auto-continue and row-key
// memories together.
void ResultBoards::Reset()
{
    *this = ResultBoards();
}

// MeetAtResults runs first so that input.ready is current before the auto-continue and the boards'
// next items read it. The input is updated last, with whether the race reports itself over.
void ResultBoards::UpdateRaceOverPages(const RaceOverContext& context)
{
    const bool online = context.gameType == kGameTypeOnline;
    const bool severalRaces = context.raceCount > 1;
    MeetAtResults(context.race, context.input);
    // The first page is opened once per race; Reset clears the flag.
    if (!m_pageOpened) {
        m_pageOpened = true;
        OpenFirstPage(context);
    }
    const bool single = context.gameType == kGameTypeSingle;
    if (online)
        UpdateOnlineAutoContinue(context);
    switch (context.raceMode) {
    case kRaceModeStandard:
        m_fills.UpdateEndRaceLaurelPage(context);
        UpdateStandardBoard(context);
        m_fills.UpdateRaceUnlockPage(context);
        // A standard race shows the championship board and laurel page only when the playlist has
        // more than one race. Elimination and hot spot always show the board.
        if (severalRaces) {
            UpdateChampionshipBoard(context);
            m_fills.UpdateLaurelPage(context);
        }
        break;
    case kRaceModeElimination:
        m_fills.UpdateEndRaceLaurelPage(context);
        UpdateEliminationBoard(context);
        UpdateChampionshipBoard(context);
        m_fills.UpdateLaurelPage(context);
        m_fills.UpdateRaceUnlockPage(context);
        break;
    case kRaceModeTimeTrial:
        // Single player with one race gets the summary page. Single player with several races, or
        // online play, gets the board. Multiplayer time trial fills no board here.
        if (single && !severalRaces) {
            m_fills.UpdateTimeTrialSummary(context);
            m_fills.FillTimeTrialSummaryPlayer(context);
            m_fills.UpdateRaceUnlockPage(context);
        } else if (single || online) {
            if (online)
                m_fills.UpdateEndRaceLaurelPage(context);
            UpdateTimeTrialBoard(context);
            m_fills.UpdateLaurelPage(context);
            m_fills.UpdateRaceUnlockPage(context);
        }
        break;
    case kRaceModeHotSpot:
        m_fills.UpdateEndRaceLaurelPage(context);
        UpdateHotSpotBoard(context);
        UpdateChampionshipBoard(context);
        m_fills.UpdateRaceUnlockPage(context);
        break;
    default:
        break;
    }
    context.input.Update(context.leadController, context.race.raceOver != 0);
}

// Standard and elimination in multiplayer open the results page and play music; other game types
// open the end-race laurel page. Hot spot opens the same pages but starts no music. Time trial
// opens nothing in multiplayer.
void ResultBoards::OpenFirstPage(const RaceOverContext& context)
{
    const bool multiplayer = context.gameType == kGameTypeMultiplayer;
    UserInterfaceSystem& ui = context.ui;
    switch (context.raceMode) {
    case kRaceModeStandard:
    case kRaceModeElimination:
        PlayResultsMusic();
        ui.changeToPage(multiplayer ? kResultsPageId : kEndRaceLaurelPageId);
        break;
    case kRaceModeTimeTrial:
        if (context.gameType == kGameTypeSingle && context.raceCount <= 1) {
            PlayResultsMusic();
            ui.changeToPage(kTimeTrialSummaryId);
            // The summary script is called only when a script system exists.
            if (ScriptSystem* scripts = ScriptSystem::Instance())
                scripts->CallGlobal(StringHash("Frontend"), "timeTrialSummaryActivate", {}, nullptr);
        } else if (context.gameType == kGameTypeSingle) {
            PlayResultsMusic();
            ui.changeToPage(kResultsPageId);
        } else if (context.gameType == kGameTypeOnline) {
            PlayResultsMusic();
            ui.changeToPage(kEndRaceLaurelPageId);
        }
        break;
    case kRaceModeHotSpot:
        ui.changeToPage(multiplayer ? kResultsPageId : kEndRaceLaurelPageId);
        break;
    default:
        break;
    }
}

void ResultBoards::PlayResultsMusic()
{
    if (cPRGame* game = cPRGame::Instance())
        game->RequestMusicCue(kTrackMusicCue, true);
}

// The current session counts as the race's own only if at least one live racer is the same player
// object the session finds at that racer's endpoint. Expired racers are skipped, and null is
// returned otherwise.
std::shared_ptr<PeerSession> ResultBoards::RaceOwnSession(const RaceData& race)
{
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    if (session == nullptr)
        return nullptr;
    for (const std::weak_ptr<Player>& weak : race.racers) {
        const std::shared_ptr<Player> racer = weak.lock();
        if (racer != nullptr && session->FindPlayer(racer->endpointId_) == racer)
            return session;
    }
    return nullptr;
}

void ResultBoards::MeetAtResults(const RaceData& race, RaceEndPagesInput& input)
{
    const std::shared_ptr<PeerSession> session = RaceOwnSession(race);
    // The first tick without the race's session marks it and loads the auto-continue timer once.
    if (session == nullptr && !m_withoutSession) {
        m_withoutSession = true;
        m_autoContinue = kAutoContinueSeconds;
    }
    if (session != nullptr) {
        const std::shared_ptr<SyncPoint> results = session->GetSyncPoint(kSyncRaceResultsId);
        // This player joins the results sync point once. On every tick the point is signalled once
        // all racers wait there.
        if (!m_waitedAtResults) {
            m_waitedAtResults = true;
            WaitAtSyncPoint(*session, *results);
        }
        SignalSyncPointWhenAllWait(*session, *results, race.racers);
    }
    // Ready is refreshed on every tick, with or without a session.
    RefreshResultsReady(input, session.get());
}

void ResultBoards::RefreshResultsReady(RaceEndPagesInput& input, PeerSession* session)
{
    // Ready is 1 with no session, or once nobody is still waiting at the results sync point; it is
    // 0 otherwise.
    input.ready = session == nullptr || session->GetSyncPoint(kSyncRaceResultsId)->waiting_.empty() ? 1 : 0;
}

void ResultBoards::UpdateOnlineAutoContinue(const RaceOverContext& context)
{
    if (context.input.ready == 0)
        return;
    // The timer runs down only on ticks where the input is ready. When it reaches 0, the selected
    // button is pressed.
    m_autoContinue -= context.dt;
    if (m_autoContinue > 0.0f)
        return;
    context.ui.PressSelectedButton(0);
    // Without the race's session nobody waits for these pages to end: from the loss on, each page
    // shows for a whole period, the board too, before the last one leads to the menus.
    if (m_withoutSession)
        m_autoContinue = kAutoContinueSeconds;
}

void ResultBoards::ShowNextItem(const RaceOverContext& context, uint32_t nextId)
{
    const bool ready = context.input.ready != 0;
    // The next item is written on the first call, and afterwards only when readiness changes.
    if (!m_nextSet || ready != m_nextShown) {
        m_nextSet = true;
        m_nextShown = ready;
        ShowHudItem(context.ui, nextId, ready);
    }
}

void ResultBoards::WriteTitles(const RaceOverContext& context)
{
    SetHudText(context.ui, StringHash("resultTrackTitle"), context.trackName);
    SetHudText(context.ui, StringHash("resultModeTitle"), RaceModeTitle(context.raceMode));
}

void ResultBoards::WriteRowNames(UserInterfaceSystem& ui, std::size_t row, const RaceResultRow& result)
{
    // The driver's name goes through the wide-text setter; the car name is plain text.
    SetHudWideText(ui, HudRowId(m_player, row), result.displayName);
    SetHudText(ui, HudRowId(m_model, row), result.carName);
}

void ResultBoards::ShowPlayerHighlight(const RaceOverContext& context, const RaceResultRow& row, const char* base)
{
    // Only the local player is highlighted, and never in multiplayer. The item is picked by place,
    // so place 2 lights that base's item numbered 2.
    if (row.playerKey == kPlayer1Id && context.gameType != kGameTypeMultiplayer)
        ShowHudItem(context.ui, NumberedItemId(base, row.place), true);
}

void ResultBoards::UpdateStandardBoard(const RaceOverContext& context)
{
    ShowNextItem(context, StringHash("standardResultsNext"));
    // Play again is shown only in single player and hidden otherwise.
    ShowHudItem(context.ui, StringHash("playAgain"), context.gameType == kGameTypeSingle);
    UpdateFinishedRows(context, false);
}

void ResultBoards::UpdateEliminationBoard(const RaceOverContext& context)
{
    ShowNextItem(context, StringHash("eliminationResultsNext"));
    UpdateFinishedRows(context, true);
}

void ResultBoards::UpdateFinishedRows(const RaceOverContext& context, bool elimination)
{
    UserInterfaceSystem& ui = context.ui;
    // On the first tick the row memory is reset, and the titles and local score gain are written
    // once.
    if (m_firstTick) {
        m_rowKeys.fill(StringHash(""));
        WriteTitles(context);
        if (!elimination)
            SetHudText(ui, StringHash("driverScoreValue"), PlusNumber(CurrentDriverScoreGain()));
    }
    const std::vector<RaceResultRow>& rows = context.race.resultRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RaceResultRow& row = rows[i];
        // Rows past the memory's size share its last slot.
        uint32_t& remembered = m_rowKeys[i < m_rowKeys.size() ? i : m_rowKeys.size() - 1];
        // A row is written once per player: it is skipped while its slot holds that player's key,
        // or while the row is not finished.
        if (row.playerKey == remembered || row.status != RaceResultRow::kFinished)
            continue;
        remembered = row.playerKey;
        WriteRowNames(ui, i, row);
        ShowPlayerHighlight(context, row, elimination ? "eliminationPlayerHighlight" : "standardPlayerHighlight");
        std::string time;
        if (elimination)
            time = i == 0 ? FormatRaceTime(EliminationWinnerTime(context.race, std::rand() % (kRandomMax + 1)), kBoardDecimals)
                          : "DNF";
        else
            time = i == 0 ? FormatRaceTime(row.raceValue, kBoardDecimals) : std::string("+").append(FormatRaceTime(row.gap, kBoardDecimals));
        SetHudText(ui, HudRowId(m_time, i), time);
        SetHudText(ui, HudRowId(m_points, i), IntToString(row.points, 0));
        if (!elimination) {
            // Only the local player's row shows a score gain, and a gain of 0 shows "---".
            const int32_t gain = row.playerKey == kPlayer1Id ? CurrentDriverScoreGain() : 0;
            SetHudText(ui, HudRowId(m_driverScore, i), gain != 0 ? PlusNumber(gain) : std::string("---"));
        }
        ReportRun("race board row %u: %s", unsigned(i + 1), time.c_str());
    }
    // Cleared after the first pass, so titles and the memory reset are not repeated.
    m_firstTick = false;
}

// Starts from the first row's race value and counts the leading rows within kEliminationTieSeconds
// of it; the loop stops at the first row outside that window. Above two close rows, each extra one
// adds kEliminationTiePenalty, so four close rows add two penalties. A jitter follows: random 0
// gives −1/120 s and random 32767 gives +1/120 s.
float ResultBoards::EliminationWinnerTime(const RaceData& race, int32_t random)
{
    if (race.resultRows.empty())
        return 0.0f;
    float time = race.resultRows.front().raceValue;
    int32_t close = 0;
    for (const RaceResultRow& row : race.resultRows) {
        if (!(std::fabs(row.raceValue - time) < kEliminationTieSeconds))
            break;
        ++close;
    }
    if (close > 2)
        time += float(close - 2) * kEliminationTiePenalty;
    return time + float(random) * (1.0f / 32767.0f) * (1.0f / 60.0f) - 1.0f / 120.0f;
}

void ResultBoards::UpdateTimeTrialBoard(const RaceOverContext& context)
{
    UserInterfaceSystem& ui = context.ui;
    // No memory here: the time-trial board is rewritten on every tick.
    ShowHudItem(ui, StringHash("timeTrialResultsNext"), context.input.ready != 0);
    WriteTitles(context);
    const std::vector<RaceResultRow>& rows = context.race.resultRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RaceResultRow& row = rows[i];
        WriteRowNames(ui, i, row);
        if (row.playerKey == kPlayer1Id && context.gameType != kGameTypeMultiplayer) {
            ShowHudItem(ui, NumberedItemId("timeTrialPlayerPosition", row.place), true);
            ShowHudItem(ui, NumberedItemId("timeTrialPlayerHighlight", row.place), true);
        }
        // A finished winner shows its best lap and others their gap. Players who left the session
        // show CNF, and those who did not finish show DNF.
        switch (row.status) {
        case RaceResultRow::kFinished:
            SetHudText(ui, HudRowId(m_time, i),
                       i == 0 ? FormatRaceTime(row.bestLap, kBoardDecimals) : std::string("+").append(FormatRaceTime(row.gap, kBoardDecimals)));
            break;
        case RaceResultRow::kLeftSession: SetHudText(ui, HudRowId(m_time, i), "CNF"); break;
        case RaceResultRow::kDidNotFinish: SetHudText(ui, HudRowId(m_time, i), "DNF"); break;
        default: break;
        }
        SetHudText(ui, HudRowId(m_points, i), IntToString(row.points, 0));
    }
}

void ResultBoards::UpdateHotSpotBoard(const RaceOverContext& context)
{
    UserInterfaceSystem& ui = context.ui;
    ShowHudItem(ui, StringHash("hotSpotResultsNext"), context.input.ready != 0);
    WriteTitles(context);
    const std::vector<RaceResultRow>& rows = context.race.resultRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RaceResultRow& row = rows[i];
        WriteRowNames(ui, i, row);
        // The hot-spot race value is shown with one decimal in the time column.
        SetHudText(ui, HudRowId(m_time, i), FloatToString(1, row.raceValue));
        SetHudText(ui, HudRowId(m_points, i), IntToString(row.points, 0));
        if (row.playerKey == kPlayer1Id && context.gameType != kGameTypeMultiplayer) {
            ShowHudItem(ui, NumberedItemId("hotSpotPlayerPosition", row.place), true);
            ShowHudItem(ui, NumberedItemId("hotSpotPlayerHighlight", row.place), true);
        }
    }
}

void ResultBoards::UpdateChampionshipBoard(const RaceOverContext& context)
{
    UserInterfaceSystem& ui = context.ui;
    ShowHudItem(ui, StringHash("champResultsNext"), context.input.ready != 0);
    // Titles are written once. Example: championshipIndex 0 gives "S_CHAMPIONSHIP_1", and
    // raceIndex 1 of raceCount 3 gives "2/3".
    if (m_championshipFirstTick) {
        m_championshipFirstTick = false;
        SetHudText(ui, StringHash("championshipTitle"), "S_CHAMPIONSHIP_" + std::to_string(context.championshipIndex + 1));
        SetHudText(ui, StringHash("raceNumTitle"),
                   std::to_string(context.raceIndex + 1) + "/" + std::to_string(context.raceCount));
    }
    // The rows wait for final results, then are filled only once.
    if (context.race.resultsFinal == 0 || m_championshipRowsDone)
        return;
    m_championshipRowsDone = true;
    FillChampionshipRows(context);
}

void ResultBoards::FillChampionshipRows(const RaceOverContext& context)
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    // Without a playlist or its players, the rows stay empty.
    if (playlist == nullptr || playlist->Players.empty())
        return;
    UserInterfaceSystem& ui = context.ui;
    const bool last = context.raceIndex + 1 == context.raceCount;
    const bool highlights = context.gameType != kGameTypeMultiplayer;
    const std::vector<RaceResultRow>& rows = context.race.resultRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The row count comes from the results, and the player of each slot comes from the
        // playlist, clamped to its last entry. That player's name is looked up by key in the
        // results, and a player without a result row leaves the slot unwritten.
        const PlaylistPlayer& player = playlist->Players[std::min(i, playlist->Players.size() - 1)];
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&player](const RaceResultRow& r) { return r.playerKey == player.playerKey; });
        if (row == rows.end())
            continue;
        const bool local = player.playerKey == kPlayer1Id && highlights;
        // In the last race, the top three slots also write the final-position names. The local
        // player in the top three gets the congratulation title; lower down, they get the
        // better-luck title.
        if (last && i <= 2) {
            SetHudWideText(ui, NumberedItemId("champPlayerFinalPos_", uint32_t(i)), row->displayName);
            if (local) {
                ShowHudItem(ui, StringHash("congratulationTrophyTitle"), true);
                ShowHudItem(ui, StringHash("betterLuckTrophyTitle"), false);
            }
        } else if (last && local) {
            ShowHudItem(ui, StringHash("betterLuckTrophyTitle"), true);
            ShowHudItem(ui, StringHash("congratulationTrophyTitle"), false);
        }
        SetHudWideText(ui, HudRowId(m_champPlayer, i), row->displayName);
        SetHudText(ui, HudRowId(m_champPoints, i), IntToString(player.championshipPoints, 0));
        if (local) {
            // Only the local player's slot is lit: the item numbered i + 1 is shown and every
            // other one hidden.
            for (uint32_t k = 1; k <= uint32_t(kHudRowCount); ++k) {
                ShowHudItem(ui, NumberedItemId("champPlayerPosition", k), k == i + 1);
                ShowHudItem(ui, NumberedItemId("champPlayerHighlight", k), k == i + 1);
            }
        }
    }
}
