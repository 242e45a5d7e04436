#pragma once
// The race AI's states for one car, run by RaceAiComponentSystem's controller step: Start (the
// first tick), Drive (aim at a race-graph waypoint or the lane-shifted race line, throttle,
// brake and boost from the turn, the traffic and the route's speed, branch choices along the
// race graph), CheckStuck and Recover (reverse out with a steering pattern). They write the
// car's four AI outputs and the race-AI working fields only.

#include "engine/core/math/vector.h"
#include "game/race/systems/race_ai_records.h"

#include <span>

struct CarBody;
class cRaceGraph;

namespace RaceAi {

struct CarContext {
    CarBody& car;
    RaceAiRecord& ai;
    const AiSettings& settings;
    std::span<const float3> line;   // at least 3 points
    std::span<CarBody* const> cars;   // every car of the race, this one among them
    float now;   // game time, s
};

// Position, heading, forward speed and look-ahead point from the car's records.
void SenseCar(CarContext& c);
// The first tick: lane and node from where the car stands, timers, the route's start segment.
// Returns the steering the car starts with.
float Start(CarContext& c, const cRaceGraph* graph);
void Drive(CarContext& c, float dt, bool trafficChecks);
void FollowRoute(CarContext& c);
// Whether another car is in the way ahead.
bool CheckObstacle(const CarContext& c);
void CheckStuck(CarContext& c, float dt);
void Recover(CarContext& c, float dt);

// A uniform number in [0, 1) from the game object's generator.
float GameUniform();

}   // namespace RaceAi
