#pragma once
// The race-over pages of the race HUD: once the race is over, the first result page of the mode
// and game type opens with the results music, and every tick the boards are filled from the
// race record's results table ("RESULTS_PAGE" for the standard, elimination, time-trial and
// hot-spot boards, "CHAMPIONSHIP_RESULTS_PAGE" for the championship board) and the laurel,
// summary and unlock pages from the local player's row. Row i of the table writes the items of
// number i + 1; a row past the eighth writes the last row's items. The boards never change the
// results table. The pages take no confirming press until every racing machine shows its results
// (the session's sync point "SYNC_RACE_RESULTS"); once the race's session is gone they outlive
// it and go on by themselves. Main thread only.

#include "game/states/hud/hud_items.h"
#include "game/states/hud/result_page_fills.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class PeerSession;
class RaceEndPagesInput;
class TimeTrialRivals;
class UserInterfaceSystem;
struct RaceData;
struct RaceResultRow;

// What the race-over pages read in one tick.
struct RaceOverContext {
    UserInterfaceSystem& ui;
    const RaceData& race;
    RaceEndPagesInput& input;
    uint32_t raceMode;
    uint32_t gameType;
    uint32_t raceCount;         // races of the playlist
    uint32_t raceIndex;         // the current race's index in the playlist
    uint32_t championshipIndex;
    std::string trackName;
    int32_t leadController;
    float dt;
    bool secondLaurelSet = false;   // the race shows the second set of three laurels
    int32_t laurelLevel = 0;        // the profile's laurel of the championship: 0 none .. 3 gold
    const TimeTrialRivals* rivals = nullptr;   // the HUD's rival look-up; null: no rivals
};

// The mode's title text key: "S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL", "S_HOTSPOT" (a mode
// past the last takes the last).
std::string RaceModeTitle(uint32_t mode);

// The place of the local player's ("Player_1") result row; 0 without one.
uint32_t GetLocalFinishPosition(const RaceData& race);
// The local player's row; null without one.
const RaceResultRow* FindLocalResultRow(const RaceData& race);

class ResultBoards {
public:
    static constexpr float kAutoContinueSeconds = 30.0f;
    static constexpr float kEliminationTieSeconds = 1.0f;
    static constexpr float kEliminationTiePenalty = 12.0f;
    // The largest `random` of EliminationWinnerTime; the C library's rand() may reach far more.
    static constexpr int32_t kRandomMax = 32767;

    ResultBoards();
    void Reset();

    void UpdateRaceOverPages(const RaceOverContext& context);

    // The boards of "RESULTS_PAGE" and "CHAMPIONSHIP_RESULTS_PAGE".
    void UpdateStandardBoard(const RaceOverContext& context);
    void UpdateEliminationBoard(const RaceOverContext& context);
    void UpdateTimeTrialBoard(const RaceOverContext& context);
    void UpdateHotSpotBoard(const RaceOverContext& context);
    void UpdateChampionshipBoard(const RaceOverContext& context);
    // The ready flag of the race-end input: set while no player waits at the session's
    // "SYNC_RACE_RESULTS", and without the race's session, where nobody is left to wait for.
    static void RefreshResultsReady(RaceEndPagesInput& input, PeerSession* session);
    // While the results are ready the auto-continue timer runs down; once out, the selected
    // button of the current page is pressed every tick. Once the race's session is gone, the
    // timer starts again then and after each press: every page shows for a whole period.
    void UpdateOnlineAutoContinue(const RaceOverContext& context);
    // The current session while it holds one of the race's players (RaceData::racers); null
    // without a session and once another session (a host migration's) took the race's place.
    static std::shared_ptr<PeerSession> RaceOwnSession(const RaceData& race);

    // The winner's time on the elimination board: the race time, 12 s more for each car beyond
    // the second within 1 s of it (counting from the first row and stopping at the first that is
    // not), and a random offset of -1/120 .. +1/120 s from `random` (0 .. 32767).
    static float EliminationWinnerTime(const RaceData& race, int32_t random);

private:
    void OpenFirstPage(const RaceOverContext& context);
    static void PlayResultsMusic();
    // Every tick of the race-over pages: this machine's players wait at "SYNC_RACE_RESULTS" (once
    // a race), the host releases them once every player of the race still in the session waits
    // there (not one who joined during the race), and the ready flag follows, so that no machine
    // leaves its results, nor the host the session, before every racing machine shows them.
    // Without the race's session the pages are ready and go on by themselves.
    void MeetAtResults(const RaceData& race, RaceEndPagesInput& input);
    // "<board>Next" shows exactly while the results are ready; the titles once.
    void ShowNextItem(const RaceOverContext& context, uint32_t nextId);
    void WriteTitles(const RaceOverContext& context);
    void WriteRowNames(UserInterfaceSystem& ui, std::size_t row, const RaceResultRow& result);
    void ShowPlayerHighlight(const RaceOverContext& context, const RaceResultRow& row, const char* base);
    // The standard and elimination boards: finished rows whose key changed.
    void UpdateFinishedRows(const RaceOverContext& context, bool elimination);
    void FillChampionshipRows(const RaceOverContext& context);

    HudRowIds m_player, m_model, m_time, m_points, m_driverScore;
    HudRowIds m_champPlayer, m_champPoints;
    bool m_pageOpened = false;
    bool m_waitedAtResults = false;
    bool m_withoutSession = false;      // the race's session is gone
    bool m_firstTick = true;
    std::array<uint32_t, kHudRowCount> m_rowKeys{};
    bool m_nextSet = false;
    bool m_nextShown = false;
    bool m_championshipFirstTick = true;
    bool m_championshipRowsDone = false;
    float m_autoContinue = kAutoContinueSeconds;
    ResultPageFills m_fills;
};
