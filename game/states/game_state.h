#pragma once
// GameState: the top-level game state of a race. Entering it sets a race up and leaving it takes
// the race down; both work on the race systems, the game application and the databases, which
// stand above the game states, so the game hands the state its RaceSetUp, which does that work:
// to one state, or, before the game systems exist, as the default every new state takes. Without
// one, entering and leaving do nothing. The state keeps the race data record from its
// first use until it is destroyed. Main thread only.

#include "engine/core/math/vector.h"
#include "game/ui/state/state_base.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ErrorMenuControlManager;
class GameState;
class HudControlManager;
class PauseMenuControlManager;
class Player;
struct CarBody;

// A car's race progress as the rules keep it in the race record's lists: a copy of the progress
// entry taken when the car finished, left or was counted out.
struct RaceProgressRecord {
    uint32_t carId = 0;
    uint32_t playerKey = 0;
    std::u16string displayName;
    std::string carName;
    int32_t lapsCompleted = 0;
    int32_t reportedLaps = 0;
    int32_t segment = 0;            // race-line segment
    float segmentDistance = 0.0f;   // along the segment
    uint32_t place = 0;             // from 0
    float lapTime = 0.0f;
    float bestLapTime = 0.0f;
    float previousBestLapTime = 0.0f;
    float lastLapTime = 0.0f;
    float raceTime = 0.0f;
    float distanceDriven = 0.0f;    // metres
};

// Whether `first` is ahead of `second`: more reported laps, then a later race-line segment, then
// further along it.
bool IsAheadInProgress(const RaceProgressRecord& first, const RaceProgressRecord& second);

// One row of a race's results table.
struct RaceResultRow {
    enum Status : uint32_t {
        kFinished = 0,
        kStillRunning = 1,      // running when a standard race ended
        kLeftSession = 2,       // shown "CNF"
        kDidNotFinish = 3,      // shown "DNF"
    };

    RaceResultRow(const RaceProgressRecord& entry, uint32_t place, int32_t points, float raceValue, float gap,
                  float bestLap, uint32_t status, float distanceDriven)
        : playerKey(entry.playerKey), displayName(entry.displayName), carName(entry.carName), place(place),
          points(points), raceValue(raceValue), gap(gap), bestLap(bestLap), status(status),
          distanceDriven(distanceDriven)
    {
    }

    uint32_t playerKey;
    std::u16string displayName;
    std::string carName;
    uint32_t place;         // from 1; 0 for a row without a place
    int32_t points;
    float raceValue;        // race time in seconds; a hot-spot race's score
    float gap;              // to the first row's race value
    float bestLap;          // seconds
    uint32_t status;
    float distanceDriven;   // world units
    bool statisticsApplied = false;     // the row's points and statistics went to its player once
};

// A player of a hot-spot race and the scores of the spots it reached.
struct HotSpotPlayer {
    enum Status : int32_t { kFinished = 0, kLeftSession = 2, kNoSpot = 3, kDriving = 4 };

    std::shared_ptr<CarBody> car;
    int32_t spotsReached = 0;           // the last spot reached, from 1; 0 none
    std::vector<int32_t> spotScores;    // one per spot of the race
    int32_t totalScore = 0;
    int32_t status = kDriving;
    uint32_t playerKey = 0;             // the car's entity id
    std::u16string displayName;
    std::string carName;
};

// A car the race's set-up gave a player: its id, car and skin.
struct RaceCarEntry {
    uint32_t playerId = 0;
    std::string carName;
    uint8_t skin = 0;
};

// The record of the race that the race systems and the rules share while the state lives.
struct RaceData {
    static constexpr float kEndCountdownSeconds = 4.0f;
    // Points by place in a race of eight; a smaller race pays the last places' points.
    static constexpr int32_t kPointsTable[8] = {10, 8, 6, 5, 4, 3, 2, 1};

    float timeLeft = 0.0f;          // seconds of race time left
    float endCountdown = 0.0f;      // seconds from the finish to the race's end
    int32_t activeHumans = 0;       // human players in the session
    int32_t lapCount = 0;
    int32_t playerCount = 0;        // players (cars) at the race's start
    int32_t humansNeeded = 0;       // a standard race ends when activeHumans drops below it
    float finishWait = 0.0f;        // a standard race's wait after the first finish
    uint8_t finishWaitActive = 0;
    // The time-trial limits (gold, silver, bronze), in seconds.
    float timeTrialLimits[3] = {};
    std::vector<int32_t> pointsTable;
    // Ids of the cars that have finished, in finishing order.
    std::vector<uint32_t> finishedCars;
    std::vector<RaceProgressRecord> stillRunningCars;
    std::vector<RaceProgressRecord> didNotFinishCars;
    std::vector<RaceProgressRecord> leftCars;
    std::vector<RaceProgressRecord> eliminatedCars;
    std::vector<RaceResultRow> resultRows;
    // A hot-spot race's players, one per car in entity order.
    std::vector<HotSpotPlayer> hotSpotPlayers;
    // The cars of the race's players, by player id.
    std::vector<RaceCarEntry> cars;
    // The race's players: the session's players when its grid was agreed. Its results wait for
    // those still in the session, never for a player who joined later or left and came back.
    std::vector<std::weak_ptr<Player>> racers;
    uint8_t flyByRunning = 0;       // the track fly-by runs
    uint8_t raceFinished = 0;       // the rules ended the race; endCountdown runs
    uint8_t raceOver = 0;           // the finish countdown ran out
    uint8_t resultsFinal = 0;       // the results' points and statistics are applied
    uint8_t cupAwarded = 0;
    uint8_t countdownRunning = 0;   // the start countdown runs
    // Elimination (mode 1): warm-up laps, then the last car out every 10 s plus a 2 s pause.
    int32_t warmUpLaps = 0;
    int32_t eliminationActive = 0;      // 1 once the elimination phase runs
    float eliminationTimer = 10.0f;     // seconds to the next elimination
    uint8_t eliminationPaused = 0;      // the pause after an elimination runs
    float eliminationPauseTimer = 2.0f;
    int32_t eliminatedCount = 0;
    int32_t nextElimination = 1;        // from 1
    int32_t eliminationsToRun = 0;      // playerCount - 1, one fewer per player who leaves
    // Below 1 while a car fades out before its elimination: the car of the entity id, 0 for none.
    float eliminationFraction = 1.0f;
    uint32_t eliminationFadingCar = 0;
    // Hot spot (mode 3): the spots of the race in visiting order and the one driven to.
    float hotSpotTimer = 30.0f;         // seconds left at the current spot
    uint32_t currentHotSpot = 0;        // from 0
    int32_t playersToReach = 0;         // players still racing that have not reached it
    std::vector<int32_t> hotSpotIndexes;    // into the track's hot-spot positions
    int32_t hotSpotCount = 0;
    std::vector<float3> hotSpotPositions;
    int32_t lastTrackHotSpot = -1;      // the track's last hot-spot position

    // The race-start values: the time limit, laps and player counts given, the finish countdown
    // at 4 s, one human needed, every flag clear, the lists empty, the points table rebuilt; the
    // warm-up of the laps given, the first elimination in 10 s and players - 1 of them; the first
    // hot spot with 30 s for every player to reach (the spot list itself is kept).
    void StartRace(float timeLimit, int32_t laps, int32_t humans, int32_t players);
    // The points for a place from 1 in a race of playerCount: the table's entry 8 - N + p - 1,
    // kept within the table (a race of more than eight pays the winner 10).
    int32_t PointsForPlace(uint32_t place) const;
    // The results table holds a row for every player of the race.
    bool ResultsComplete() const { return resultRows.size() >= std::size_t(std::max(playerCount, 0)); }
    // One tick of the finish shared by every mode's rules: once the race finished, the countdown
    // runs down by dt and at or below 0 ends the race unless a leaderboard write failed. True when
    // the race still runs, so that the progress and the mode's rules run this tick.
    bool RunFinishCountdown(float dt, bool leaderboardError);
    // Empties the lists.
    void ClearLists();
};

// The target times of a time-trial race, in milliseconds; a time not present is not set.
struct TimeTrialTarget {
    bool present[3] = {};
    uint32_t milliseconds[3] = {};
};

// What entering and leaving GameState do with the race.
class RaceSetUp {
public:
    virtual ~RaceSetUp() = default;
    virtual void Enter(GameState& state) = 0;
    virtual void Exit(GameState& state) = 0;
};

class GameState : public StateBase {
public:
    static constexpr const char* kName = "GameState";

    GameState() : StateBase(kName), m_setUp(DefaultRaceSetUp()) {}

    void Enter(uint32_t previousStateId) override;
    void Exit(uint32_t stateId) override;

    void SetRaceSetUp(std::shared_ptr<RaceSetUp> setUp) { m_setUp = std::move(setUp); }
    // The set-up that states made from now on take.
    static void SetDefaultRaceSetUp(std::shared_ptr<RaceSetUp> setUp) { DefaultRaceSetUp() = std::move(setUp); }
    // The race data record, made on first use; it lives as long as the state.
    RaceData* GetRaceData();

    // Builds the pause runner that PushPauseSubState pushes.
    using PauseRunnerBuilder = std::shared_ptr<TaskListRunner> (*)(GameState& state);
    static void SetPauseRunnerBuilder(PauseRunnerBuilder builder) { PauseBuilder() = builder; }
    // Pushes the pause runner over the race's runner; nothing while no builder is set.
    void PushPauseSubState();

    // The popup of the race's confirmations (the pause menu's quit and restart) and errors, from
    // the installed page builders (state_pages.h) on entry until the exit; empty without them.
    const std::shared_ptr<ErrorMenuControlManager>& ErrorMenu() const { return m_errorMenu; }

    // The race's time-trial target; empty when it has none.
    std::shared_ptr<TimeTrialTarget> timeTrialTarget;
    // The race's HUD and pause menu, made by the race set-up when the state is entered; empty
    // without one.
    std::shared_ptr<HudControlManager> hudControlManager;
    std::shared_ptr<PauseMenuControlManager> pauseMenuControlManager;

private:
    static std::shared_ptr<RaceSetUp>& DefaultRaceSetUp();
    static PauseRunnerBuilder& PauseBuilder();

    std::shared_ptr<RaceSetUp> m_setUp;
    std::shared_ptr<RaceData> m_raceData;
    std::shared_ptr<ErrorMenuControlManager> m_errorMenu;
};
