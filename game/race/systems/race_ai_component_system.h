#pragma once
// RaceAiComponentSystem: drives every car that has a bound race-AI component. Once per game tick,
// in the EntityDatabase's car order, each such car gets a catch-up step (speed and steering
// multipliers from its gap to the leading human car, its start group and the race's difficulty)
// and a controller step (sense the pose, run Start, Drive or Recover, move the lane, shape the
// steering, then write STEERING, BRAKE, ACCELERATE and BOOST into the CAR_CONTROL context of the
// car's controller slot, as a pad would); a car that has stalled for kStallSeconds is put back on
// the race line (race_ai_reset.h). Race loading makes it after the track (filed under
// "RaceAiComponentSystem"); the lane table is built once then.
//
// On a race line of fewer than 3 points the AI stays inactive: it writes controls of 0. Main
// thread only.

#include "engine/core/math/vector.h"
#include "game/app/component_system_base.h"
#include "game/race/systems/race_ai_reset.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

struct CarBody;
class TrackManagementSystem;
class cRaceGraph;

class RaceAiComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "RaceAiComponentSystem";

    // The race line and the race-line graph of the TrackManagementSystem's track (none without
    // one); no lane table when a quit has been asked for.
    RaceAiComponentSystem();
    // The same on the given race line and race graph of the route (none: no route targets).
    RaceAiComponentSystem(std::vector<float3> raceLine, const cRaceGraph* raceGraph);

    void Update() override;
    void Reset() override {}

    // The catch-up step of one car.
    void UpdateCatchUp(CarBody& car);
    // The leading human car's progress in nodes, at most once per game time.
    void UpdateHumanLead();
    // The controller step of one car; `cars` are every car of the race.
    void UpdateCar(CarBody& car, std::span<CarBody* const> cars);

    const std::vector<float>& LaneTable() const { return m_laneTable; }
    int32_t NodeCount() const { return m_nodeCount; }
    int32_t LeadingHumanProgress() const { return m_leadingHumanProgress; }
    // The lane move's lane: ℓ steps towards the lane table's value for the look-ahead node,
    // half a LaneStep at a time, unless a car is beside it; it lands on the value when within
    // one move.
    static float MoveLane(float lane, float wanted, float laneStep, bool negativeBlocked, bool positiveBlocked);
    // The state's steering scaled by the gain, doubled below 0.3, clamped to [-1, 1] and moved at
    // most 0.1 from the previous output.
    static float ShapeSteering(float steering, float previous, float gain);

private:
    explicit RaceAiComponentSystem(const TrackManagementSystem* track);
    // A system made before its level loaded (as at GameState's entry) has no race line: it takes
    // the current track's once the track has one.
    void TakeTrackRaceLine();
    // Drives along this line: its node count and lane table follow from it.
    void UseRaceLine(std::vector<float3> raceLine, const cRaceGraph* raceGraph);

    std::vector<float3> m_raceLine;
    const cRaceGraph* m_raceGraph = nullptr;
    std::vector<float> m_laneTable;
    int32_t m_nodeCount = 0;
    int32_t m_leadingHumanProgress = 0;
    float m_progressStamp = -1.0f;
    // Per-tick scratch, kept to spare allocations: the race's cars, the other cars' positions.
    std::vector<CarBody*> m_cars;
    std::vector<float3> m_otherPositions;
    // How far each car (by id) has come along the line, for the reset of a stalled car.
    std::map<uint32_t, RaceAi::RouteProgress> m_routeProgress;
};
