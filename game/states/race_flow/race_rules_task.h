#pragma once
// RaceRulesTask: the base of the race modes' rules tasks in the race runner's list. Every tick
// the race record's finish countdown runs once the race finished; while the race still runs, the
// progress system and then the mode's rules run. The standard, elimination and time-trial tasks
// set the game's race-running flag (the sound listener follows the race cameras while it is set);
// destroying such a task clears it. The task always goes on.
//
// The race's events reach the rules of its mode through the Dispatch functions: they go to the
// current rules task (the one made last that still lives), and do nothing when its mode does not
// handle them. Without one, from the grid on, the race flow keeps them for the race's start
// (race_messages_before_start.h); otherwise they are dropped. Main thread only.

#include "game/ui/state/task.h"

#include <cstdint>
#include <memory>

class GameState;
class Player;
struct EliminateCar;
struct FadeCar;
struct HotSpotUpdate;
struct LapInfo;
struct RaceOver;

// A car completed a lap: its player key (the car's entity id) and the laps it has done.
struct LapReport {
    int32_t playerKey = 0;
    int32_t lapsDone = 0;
};

class RaceRulesTask : public Task {
public:
    // `setsRaceRunning`: false for the hot-spot task, which leaves the flag alone.
    RaceRulesTask(GameState& state, bool setsRaceRunning);
    ~RaceRulesTask() override;

    uint32_t Execute() override;

    // The mode's handling of the race's events; nothing unless the mode handles them.
    virtual void OnLapCompleted(const LapReport& /*report*/) {}
    virtual void OnRaceOver(const RaceOver& /*message*/) {}
    virtual void OnPlayerLeft(const Player& /*player*/) {}
    virtual void OnStartElimination() {}
    virtual void OnHotSpotUpdate(const HotSpotUpdate& /*message*/) {}
    // The host's word on an elimination race's car that goes, or fades before it goes.
    virtual void OnEliminateCar(const EliminateCar& /*message*/) {}
    virtual void OnFadeCar(const FadeCar& /*message*/) {}
    // The championship points of the race, when the players leave its results.
    virtual void AwardPoints() {}

    // The rules of the running race; null outside one.
    static RaceRulesTask* Current();

protected:
    // The mode's rules for this tick, after the progress system's update.
    virtual void RunRules(float dt) = 0;

    GameState& m_state;

private:
    bool m_setsRaceRunning;
};

// The rules task of a race mode (kRaceModeStandard, ...): null for an unknown mode. Made when the
// race starts, it also fills the playlist's players before the playlist's first race and gives
// the session's players and host the race's lap, RaceOver, elimination and hot-spot handlers. A
// hot-spot race takes its spots from the host's HotSpotList and the track's positions.
std::shared_ptr<RaceRulesTask> MakeRaceRulesTask(GameState& state, uint32_t raceMode);

// A lap report of the car with the entity id: applied to the car's progress, then reported
// ("race lap: ...") and handed on as DispatchLapCompleted.
void DispatchLapInfo(const LapInfo& message, int32_t carEntityId);
void DispatchLapCompleted(const LapReport& report);
// In an online race, first one run report line per car it names that still runs here, with the
// laps its machine counted ("race over: <name> <car> running at lap <n>").
void DispatchRaceOver(const RaceOver& message);
void DispatchPlayerLeft(const Player& player);
void DispatchStartElimination();
void DispatchHotSpotUpdate(const HotSpotUpdate& message);
void DispatchEliminateCar(const EliminateCar& message);
void DispatchFadeCar(const FadeCar& message);
void AwardChampionshipPoints();
