// The race's per-tick work for eight cars on a square lap of 40 steps:
// - the race AI's update (catch-up and controller steps, Drive over the lane table and the
//   race-line geometry, the four controls into each car's CAR_CONTROL context) against the same
//   cars writing constant controls into their contexts: the ratio is what driving costs over
//   handing the controls over;
// - the progress system's update (the local search of every car's place, laps, times, order)
//   against the search of every step of the lap for every car: the ratio is what the local
//   search saves.

#include "bench/bench_ratio.h"
#include "game/race/square_loop_test_support.h"
#include "game/race/systems/progress_system.h"
#include "game/race/systems/race_ai_component_system.h"
#include "game/race/systems/race_ai_test_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kCars = 8;

using race_ai_test::Race;
using square_loop::At;

// Eight computer cars spread over the lap, each heading along its side at 20 m/s.
std::vector<CarBody*> AddCars(Race& race)
{
    std::vector<CarBody*> cars;
    for (int c = 0; c < kCars; ++c) {
        const float s = 5.0f * float(c) + 0.5f;
        const int side = int(s) / 10;
        const float yaw = std::numbers::pi_v<float> / 2.0f * float(1 - side);
        CarBody& car = race.AddCar(At(s), yaw, true);
        Race::Place(car, At(s), yaw, 20.0f);
        cars.push_back(&car);
    }
    return cars;
}

void BM_RaceAiUpdate(benchmark::State& state)
{
    Race race;
    const std::vector<CarBody*> cars = AddCars(race);
    RaceAiComponentSystem ai(square_loop::Loop(), nullptr);
    std::vector<std::shared_ptr<InputContext>> contexts;
    for (const CarBody* car : cars)
        contexts.push_back(GameSystem::Instance()->Controllers()->FindContext(Race::Ai(*car).controllerSlot, input_name::kCarControl));
    float time = 100.0f;
    MeasureRatio(
        state,
        [&] {
            cPRGame::SetGameTime(time += 1.0f / 60.0f);
            ai.Update();
        },
        [&] {
            for (const auto& context : contexts) {
                context->SetInputValue(input_name::kSteering, 0.1f);
                context->SetInputValue(input_name::kBrake, 0.0f);
                context->SetInputValue(input_name::kAccelerate, 1.0f);
                context->SetInputValue(input_name::kBoost, 0.0f);
            }
        },
        [&] { return contexts.front()->GetActionValue(input_name::kAccelerate) == 1.0f; });
}
BENCHMARK(BM_RaceAiUpdate);

void BM_ProgressUpdate(benchmark::State& state)
{
    Race race;
    const std::vector<CarBody*> cars = AddCars(race);
    ProgressSystem progress(square_loop::Loop(), std::vector<std::vector<float3>>{square_loop::kCornerShortcut});
    progress.PlaceCars();
    std::vector<TrackPlace> fullPlaces(kCars);
    float lap = 0.0f;
    MeasureRatio(
        state,
        [&] {
            lap += 0.25f;
            for (int c = 0; c < kCars; ++c)
                Race::Place(*cars[size_t(c)], At(5.0f * float(c) + 0.5f + lap), 0.0f, 20.0f);
            progress.Update();
        },
        [&] {
            for (int c = 0; c < kCars; ++c)
                progress.LocateCarFull(At(5.0f * float(c) + 0.5f + lap), fullPlaces[size_t(c)]);
        },
        [&] {
            // The same place on the lap, but for the second half of the last step, which the
            // progress system counts as the line.
            const RaceLineTracking& tracking = progress.Tracking();
            for (const ProgressEntry& entry : progress.Entries()) {
                const int c = int(entry.car->Id()) - 100;
                const float d = std::fabs(tracking.LapPosition(entry.place) - tracking.LapPosition(fullPlaces[size_t(c)]));
                if (std::fmin(d, 40.0f - d) > 0.5f)
                    return false;
            }
            return true;
        });
}
BENCHMARK(BM_ProgressUpdate);

}   // namespace
