#pragma once
// GameState: the top-level game state of a race. Entering it sets a race up and leaving it takes
// the race down; both work on the race systems, the game application and the databases, which
// stand above the game states, so the game hands the state its RaceSetUp, which does that work:
// to one state, or, before the game systems exist, as the default every new state takes. Without
// one, entering and leaving do nothing. The state keeps the race data record from its
// first use until it is destroyed. Main thread only.

#include "game/ui/state/state_base.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameState;

// The record of the race that the race systems share while the state lives.
struct RaceData {
    // The time-trial limits, in seconds.
    float timeTrialLimits[3] = {};
    // Ids of the cars that have finished, in finishing order.
    std::vector<uint32_t> finishedCars;
    // Set while an elimination runs.
    int32_t eliminationFlag = 0;
    // Below 1 while the last car fades out before its elimination.
    float eliminationFraction = 1.0f;

    // Empties the lists.
    void ClearLists() { std::vector<uint32_t>().swap(finishedCars); }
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

    // The race's time-trial target; empty when it has none.
    std::shared_ptr<TimeTrialTarget> timeTrialTarget;

private:
    static std::shared_ptr<RaceSetUp>& DefaultRaceSetUp();

    std::shared_ptr<RaceSetUp> m_setUp;
    std::shared_ptr<RaceData> m_raceData;
};
