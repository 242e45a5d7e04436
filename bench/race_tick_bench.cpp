// One race tick of 1, 4 and 8 computer cars on the sample track (the running race's tasks through the
// race driver: the physics step, the race AI, the local controls and the race tick's system
// updates, the progress) against its physics step alone, timed apart within each tick so that
// the race stays as it would run. "ratio" is the whole tick's time over the physics step's;
// "sim_s_per_s" is the simulated seconds the whole tick runs per real second. The race is set up
// as the race tests do (race_test_fixture.h), the sample data built by the project's tools.

#include "game/app/pr_game.h"
#include "game/states/race_set/race_running_tasks.h"
#include "host/win32/standard_rand.h"
#include "tests/race/race_test_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// The race tests' fixture, run by the benchmark instead of the test runner.
class SampleRace : public RaceTest {
public:
    SampleRace()
    {
        SetUpTestSuite();
        SetUp();
    }
    ~SampleRace() override { TearDown(); }
    void TestBody() override {}

    // `cars` computer cars on the grid, the race started and a few seconds run.
    bool Start(int cars)
    {
        SeedStandardRand(1);
        EnterRace(RaceSettings{});
        if (driver->SetUpRace(std::vector<std::string>(std::size_t(cars), "lightning"), 0) != cars)
            return false;
        driver->StartRunning();
        driver->StartRace();
        for (int tick = 0; tick < 3 * 60; ++tick)
            driver->Tick();
        return true;
    }
};

void BM_RaceTickOfComputerCars(benchmark::State& state)
{
    auto race = std::make_unique<SampleRace>();
    if (!race->Start(int(state.range(0)))) {
        state.SkipWithError("the sample race did not set up");
        return;
    }
    TaskList physics;
    physics.Add(std::make_shared<RacePhysicsTask>());
    TaskList rest;
    rest.Add(std::make_shared<RaceSystemTask>("RaceAiComponentSystem"));
    rest.Add(std::make_shared<RaceTickTask>());
    rest.Add(std::make_shared<RaceSystemTask>("ProgressSystem"));
    using Clock = std::chrono::steady_clock;
    double physicsNs = 0;
    double tickNs = 0;
    int ticks = 3 * 60;
    for (auto _ : state) {
        cPRGame::SetGameTime(float(++ticks) / 60.0f);
        const Clock::time_point start = Clock::now();
        physics.Run();
        const Clock::time_point middle = Clock::now();
        rest.Run();
        const Clock::time_point end = Clock::now();
        physicsNs += std::chrono::duration<double, std::nano>(middle - start).count();
        tickNs += std::chrono::duration<double, std::nano>(end - start).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = tickNs / physicsNs;
    state.counters["tick_ns"] = tickNs / runs;
    state.counters["physics_ns"] = physicsNs / runs;
    state.counters["sim_s_per_s"] = (runs / 60.0) / (tickNs * 1e-9);
    race.reset();
}
BENCHMARK(BM_RaceTickOfComputerCars)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
