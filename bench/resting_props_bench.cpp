// Props at rest on the sample track: the level track01 with 0, 300, 1,000 or 3,000 extra traffic
// cones standing still in the infield, off the racing line, built by the project's level tool
// from data/levels/track01 with one "entity" line per cone. The race is set up as the race tests
// do (race_test_fixture.h).
//   RestingPropsLap: the CPU time of the main thread over a lap's worth of race ticks (20 s of
//     race, one computer car driving) once the cones have settled and fallen asleep (10 s of race:
//     they drop onto the ground, rest, and sleep two seconds later, all together, which costs
//     one long step), averaged over 20 laps; "lap_cpu_s" per lap.
//   RestingPropsLevelLoad: the level's load (the track task's load and the world's start, which
//     spawns the props' actors) side by side with the plain sample level's, on the main thread's
//     CPU; "load_ms", "sample_load_ms", and "us_per_extra_cone" = the difference over the cones.

#include "bench/bench_ratio.h"
#include "game/app/pr_game.h"
#include "game/physics/system/physx_component_system.h"
#include "game/ui/game_system.h"
#include "game/states/race_set/race_running_tasks.h"
#include "host/win32/standard_rand.h"
#include "tests/race/race_test_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kLapTicks = 20 * 60;

// Level packages of track01 with extra cones, built once per program into a temporary folder.
class cConeLevels {
public:
    static cConeLevels& Get()
    {
        static cConeLevels levels;
        return levels;
    }
    // The package with `cones` extra cones; empty when the tool failed.
    fs::path Package(int cones)
    {
        if (const auto built = m_packages.find(cones); built != m_packages.end())
            return built->second;
        const fs::path source = m_path / ("source_" + std::to_string(cones));
        fs::copy(fs::path(BRISOLT_DATA_DIR) / "levels" / "track01", source, fs::copy_options::recursive);
        {
            std::ofstream level(source / "track01.txt", std::ios::app);
            level << "\n# Extra cones in the infield, in rows 1 m apart, clear of the windmill and the hot spot.\n";
            int placed = 0;
            for (int z = -47; z <= 47 && placed < cones; ++z) {
                for (int x = -20; x <= 20 && placed < cones; ++x) {
                    if (std::abs(x) < 6 && std::abs(z) < 6)
                        continue;
                    level << "entity entities/cone.base cone_extra_" << placed++ << ' ' << x << " 0 " << z << '\n';
                }
            }
        }
        const fs::path package = m_path / ("track01_" + std::to_string(cones) + ".exp");
        const std::string command = std::string(BRISOLT_MAKE_LEVEL_PACKAGE) + " '" + (source / "track01.txt").string() +
                                    "' '" + package.string() + "' > /dev/null";
        return m_packages[cones] = std::system(command.c_str()) == 0 ? package : fs::path();
    }

private:
    cConeLevels()
    {
        char pattern[] = "/tmp/zarnith_cone_levels_XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_path = pattern;
    }
    ~cConeLevels()
    {
        std::error_code error;
        if (!m_path.empty())
            fs::remove_all(m_path, error);
    }

    fs::path m_path;
    std::map<int, fs::path> m_packages;
};

double CpuSeconds(cThreadCpuClock::time_point start)
{
    return std::chrono::duration<double>(cThreadCpuClock::now() - start).count();
}

// The race tests' fixture on a level package of the benchmark's, run by the benchmark.
class ConeLevelRace : public RaceTest {
public:
    explicit ConeLevelRace(const fs::path& package)
    {
        SetUpTestSuite();
        SetUp();
        std::error_code error;
        m_ready = fs::copy_file(package, "exports/track01_pc.exp", fs::copy_options::overwrite_existing, error);
    }
    ~ConeLevelRace() override { TearDown(); }
    void TestBody() override {}

    // Loads the level and sets up a race of one computer car; the main thread's CPU seconds of
    // the level's load (the track's load and the world's start), or a negative number.
    double Load()
    {
        SeedStandardRand(1);
        driver->FillPlaylist(RaceSettings{}, "track01", 0);
        if (!m_ready || !driver->EnterGameState())
            return -1;
        auto start = cThreadCpuClock::now();
        if (!driver->LoadTrack())
            return -1;
        double seconds = CpuSeconds(start);
        if (driver->SetUpRace({"lightning"}, 0) != 1)
            return -1;
        start = cThreadCpuClock::now();
        driver->StartRunning();
        return seconds + CpuSeconds(start);
    }
    // The simulated bodies of the scene that are awake.
    static int AwakeBodies()
    {
        const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName));
        NxScene* scene = physics != nullptr ? physics->Core().GetScene() : nullptr;
        int awake = 0;
        for (NxU32 i = 0; scene != nullptr && i < scene->getNbActors(); ++i)
            awake += scene->getActors()[i]->isSimulated() && !scene->getActors()[i]->isSleeping() ? 1 : 0;
        return awake;
    }
    // The race started and run for `ticks` race ticks.
    void Run(int ticks)
    {
        if (driver->Ticks() == 0)
            driver->StartRace();
        for (int tick = 0; tick < ticks; ++tick)
            driver->Tick();
    }

private:
    bool m_ready = false;
};

void BM_RestingPropsLap(benchmark::State& state)
{
    const fs::path package = cConeLevels::Get().Package(int(state.range(0)));
    auto race = std::make_unique<ConeLevelRace>(package);
    if (package.empty() || race->Load() < 0) {
        state.SkipWithError("the cone level did not load");
        return;
    }
    race->Run(10 * 60);
    double seconds = 0;
    double last = 0;
    for (auto _ : state) {
        const auto start = cThreadCpuClock::now();
        race->Run(kLapTicks);
        last = CpuSeconds(start);
        seconds += last;
    }
    state.counters["lap_cpu_s"] = seconds / double(state.iterations());
    state.counters["last_lap_cpu_s"] = last;
    state.counters["awake_bodies"] = ConeLevelRace::AwakeBodies();
    race.reset();
}
BENCHMARK(BM_RestingPropsLap)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RestingPropsLevelLoad(benchmark::State& state)
{
    const int cones = int(state.range(0));
    const fs::path package = cConeLevels::Get().Package(cones);
    const fs::path sample = cConeLevels::Get().Package(0);
    double seconds = 0;
    double sampleSeconds = 0;
    for (auto _ : state) {
        const double load = ConeLevelRace(package).Load();
        const double sampleLoad = ConeLevelRace(sample).Load();
        if (load < 0 || sampleLoad < 0) {
            state.SkipWithError("a level did not load");
            return;
        }
        seconds += load;
        sampleSeconds += sampleLoad;
    }
    const double runs = double(state.iterations());
    state.counters["load_ms"] = seconds / runs * 1e3;
    state.counters["sample_load_ms"] = sampleSeconds / runs * 1e3;
    state.counters["us_per_extra_cone"] = (seconds - sampleSeconds) / runs / double(cones) * 1e6;
}
BENCHMARK(BM_RestingPropsLevelLoad)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
