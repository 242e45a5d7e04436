// The headless race as the game runs it: eight computer cars on the sample track on the stepped
// clock, a race frame and a race tick per iteration (as the race scenario runs them), every frame
// through the render command queue to the thread system's visualization thread and the
// recording device. Counters: game seconds (a frame is one 60 Hz tick) per CPU second of the
// whole process and per wall second, and CPU microseconds per frame of the process, the main
// thread, the visualization thread and the process's other threads. The race is set up as the
// race tests do (race_frame_fixture.h), the sample data built by the project's tools; run it on
// two free cores (taskset -c 0,1) to see what the two threads of the hand-off need.

#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/queue/render_command.h"
#include "host/win32/standard_rand.h"
#include "host/win32/stepped_clock.h"
#include "tests/race/race_frame_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

constexpr int kCountdownTicks = 3 * 60;
// 30 s of racing: the sample race's cars finish their two laps after about 46 s.
constexpr int kFrames = 30 * 60;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct cThreadCpuRecord {
    double* seconds;
};

void ExecReadThreadCpu(cThreadCpuRecord& record)
{
    *record.seconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

constexpr auto kReadThreadCpu = MakeRICommand<cThreadCpuRecord, ExecReadThreadCpu>("ExecReadThreadCpu");

// The CPU time the visualization thread has used so far, read by a command it runs.
double VisualizationCpuSeconds(cRC3DToRI& queue)
{
    double seconds = 0;
    queue.EnqueueAndWait(kReadThreadCpu, &seconds);
    return seconds;
}

// The race frame fixture with the visualization thread, run by the benchmark instead of the test
// runner.
class ThreadedSampleRace : public RaceFrameTest {
public:
    ThreadedSampleRace()
    {
        win32_host::SetSteppedClock(true);
        threaded = true;
        SetUpTestSuite();
        SetUp();
    }
    ~ThreadedSampleRace() override
    {
        TearDown();
        win32_host::SetSteppedClock(false);
    }
    void TestBody() override {}

    // Eight computer cars on the grid, the countdown run and the race started.
    bool Start()
    {
        if (queue == nullptr || queue->IsSingleThreaded())
            return false;
        SeedStandardRand(1);
        game.Random().Seed(cRandom::kDefaultSeed);
        RaceSettings settings;
        settings.shortcuts = 0;
        settings.barrels = 0;
        EnterRace(settings);
        if (driver->SetUpRace(std::vector<std::string>(8, "lightning"), 0) != 8)
            return false;
        driver->StartRunning();
        ShowGameScene();
        driver->RunCountdown(kCountdownTicks);
        driver->StartRace();
        return true;
    }

    void FrameAndTick()
    {
        driver->Frame();
        driver->Tick();
    }

    cRC3DToRI& Queue() { return *queue; }
};

void BM_HeadlessRaceOfEightComputerCars(benchmark::State& state)
{
    auto race = std::make_unique<ThreadedSampleRace>();
    if (!race->Start()) {
        state.SkipWithError("the sample race did not set up with the visualization thread");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point wallStart = Clock::now();
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double visualizationStart = VisualizationCpuSeconds(race->Queue());
    for (auto _ : state)
        race->FrameAndTick();
    const double visualization = VisualizationCpuSeconds(race->Queue()) - visualizationStart;
    const double main = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart;
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();

    const double frames = static_cast<double>(state.iterations());
    const double gameSeconds = frames / 60.0;
    state.counters["game_s_per_cpu_s"] = gameSeconds / process;
    state.counters["game_s_per_wall_s"] = gameSeconds / wall;
    state.counters["cpu_us_per_frame"] = process * 1e6 / frames;
    state.counters["main_us_per_frame"] = main * 1e6 / frames;
    state.counters["visualization_us_per_frame"] = visualization * 1e6 / frames;
    state.counters["other_us_per_frame"] = (process - main - visualization) * 1e6 / frames;
    race.reset();
}
BENCHMARK(BM_HeadlessRaceOfEightComputerCars)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
