/*
 * Implements GameState's entry and exit, which delegate to the race set-up, and the race data
 * record, which is made on first use. It also holds two statics: the default set-up and the pause
 * runner builder. RaceData's race-start reset, finish countdown and points lookup live here, along
 * with the progress ordering used to rank cars.
 */
#include "game/states/game_state.h"

#include "game/states/state_pages.h"

#include <algorithm>
#include <iterator>

std::shared_ptr<RaceSetUp>& GameState::DefaultRaceSetUp()
{
    // A function-local static, so the default can be set before any state exists; each GameState
    // constructor copies whatever it holds at that moment.
    static std::shared_ptr<RaceSetUp> setUp;
    return setUp;
}

GameState::PauseRunnerBuilder& GameState::PauseBuilder()
{
    static PauseRunnerBuilder builder = nullptr;
    return builder;
}

void GameState::PushPauseSubState()
{
    // Without an installed builder, no pause runner is pushed.
    if (PauseBuilder() != nullptr)
        PushRunner(PauseBuilder()(*this));
}

void GameState::Enter(uint32_t /*previousStateId*/)
{
    // The error menu exists only when page builders are installed; Exit drops it.
    if (StatePages* pages = GetStatePages())
        m_errorMenu = pages->MakeErrorMenu();
    if (m_setUp != nullptr)
        m_setUp->Enter(*this);
}

void GameState::Exit(uint32_t /*stateId*/)
{
    // The set-up's Exit runs while the error menu still exists.
    if (m_setUp != nullptr)
        m_setUp->Exit(*this);
    m_errorMenu.reset();
}

RaceData* GameState::GetRaceData()
{
    if (m_raceData == nullptr)
        m_raceData = std::make_shared<RaceData>();
    return m_raceData.get();
}

// When laps, segment and distance are all equal, this returns false both ways, so neither car is
// ahead.
bool IsAheadInProgress(const RaceProgressRecord& first, const RaceProgressRecord& second)
{
    if (first.reportedLaps != second.reportedLaps)
        return first.reportedLaps > second.reportedLaps;
    if (first.segment != second.segment)
        return first.segment > second.segment;
    return first.segmentDistance > second.segmentDistance;
}

void RaceData::StartRace(float timeLimit, int32_t laps, int32_t humans, int32_t players)
{
    timeLeft = timeLimit;
    endCountdown = kEndCountdownSeconds;
    activeHumans = humans;
    playerCount = players;
    lapCount = laps;
    humansNeeded = 1;
    flyByRunning = 0;
    raceFinished = 0;
    raceOver = 0;
    resultsFinal = 0;
    cupAwarded = 0;
    countdownRunning = 0;
    finishWaitActive = 0;
    warmUpLaps = laps;
    eliminationActive = 0;
    eliminationTimer = 10.0f;
    eliminationPaused = 0;
    eliminationPauseTimer = 2.0f;
    eliminatedCount = 0;
    nextElimination = 1;
    // One elimination fewer than the players leaves one car; for example 6 players give 5.
    eliminationsToRun = players - 1;
    eliminationFraction = 1.0f;
    eliminationFadingCar = 0;
    hotSpotTimer = 30.0f;
    currentHotSpot = 0;
    playersToReach = players;
    ClearLists();
    pointsTable.assign(std::begin(kPointsTable), std::end(kPointsTable));
}

int32_t RaceData::PointsForPlace(uint32_t place) const
{
    if (pointsTable.empty() || place == 0)
        return 0;
    const int64_t last = int64_t(pointsTable.size()) - 1;
    // For example, 6 players and place 1 give index 8-6+1-1=2, which is 6 points. 10 players and
    // place 1 give -2, clamped to 0, which is 10 points. 4 players and place 6 give 9, clamped to
    // 7, which is 1 point.
    const int64_t index = std::clamp<int64_t>(int64_t(8) - playerCount + int64_t(place) - 1, 0, last);
    return pointsTable[std::size_t(index)];
}

bool RaceData::RunFinishCountdown(float dt, bool leaderboardError)
{
    if (raceOver != 0)
        return false;
    // Before the finish, the countdown is untouched and the race keeps running.
    if (raceFinished == 0)
        return true;
    endCountdown -= dt;
    // A leaderboard error holds raceOver at 0 even as the countdown keeps falling below 0.
    if (endCountdown <= 0.0f && !leaderboardError)
        raceOver = 1;
    return false;
}

void RaceData::ClearLists()
{
    // Swapping with an empty temporary releases each vector's storage, not just its elements.
    std::vector<uint32_t>().swap(finishedCars);
    std::vector<RaceProgressRecord>().swap(stillRunningCars);
    std::vector<RaceProgressRecord>().swap(didNotFinishCars);
    std::vector<RaceProgressRecord>().swap(leftCars);
    std::vector<RaceProgressRecord>().swap(eliminatedCars);
    std::vector<RaceResultRow>().swap(resultRows);
    std::vector<HotSpotPlayer>().swap(hotSpotPlayers);
    std::vector<float3>().swap(hotSpotPositions);
}
