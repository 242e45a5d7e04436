// Props on the sample track: the level track01 with extra traffic cones, built by the project's
// level tool from data/levels/track01 with one "entity" line per cone: 0, 300, 1,000 or 3,000
// standing still in the infield, off the racing line, or a field of 300 across the home straight,
// 1.5 m apart, that the car drives through every lap. The race is set up as the race tests do
// (race_test_fixture.h), with the game's physics materials, one computer car driving; times are
// the main thread's CPU, and where a player waits (a lap's frames, the start, the load) the wall
// time as well ("_wall_").
//   RestingPropsLap: a lap's worth of race ticks (20 s of race) after the first 10 s of the race,
//     among the infield cones, over 20 laps; "lap_cpu_s" the mean per lap, "median_lap_cpu_s" the
//     median (a loose tyre that the car throws over the inner wall into the cones wakes them),
//     "lap_wall_s" the mean wall time.
//   RestingPropsStart: the race's first 3 seconds from the start, without settling;
//     "start_cpu_s", "start_wall_s".
//   ConeFieldLaps: six laps from the start, the field's or the plain sample level's; "lap<N>_cpu_s"
//     per lap, "awake<N>" the props awake at that lap's end (every simulated body but the car's),
//     "half_awake<N>" those awake when the car is on the far straight, half a lap from the field,
//     "later_lap_cpu_s" the mean of laps 2 to 6 ("later_lap_wall_s" its wall time), "below_level" the dynamic bodies (frozen ones
//     too) below the level's lowest point after the six laps and "lowest_y" the lowest one's
//     height.
//   RestingPropsLevelLoad: the level's load (the track task's load and the world's start, which
//     spawns the props' actors) side by side with the plain sample level's; "load_ms",
//     "sample_load_ms" (and their "_wall_ms"), and "us_per_extra_cone" = the difference over the
//     cones (the mean; the median of the loads' differences as "median_us_per_extra_cone", which
//     the odd load that meets the allocator handing memory back to the system moves less).
// Run the benchmarks each side of a ratio belongs to in one program run, pinned (taskset) to
// cores with room, several times in turn.

#include "bench/bench_ratio.h"
#include "game/app/physx_materials_test_support.h"
#include "game/app/pr_game.h"
#include "game/physics/system/physx_component_system.h"
#include "game/ui/game_system.h"
#include "game/states/race_set/race_running_tasks.h"
#include "host/win32/standard_rand.h"
#include "tests/race/race_test_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLapTicks = 20 * 60;
// The cone field's first row across the home straight, in the level's z (the car starts at -8
// and drives towards it); 300 cones reach 48.5.
constexpr float kFieldStartZ = 5.0f;

enum class eConeLayout { kInfield, kStraight };

// Level packages of track01 with extra cones, built once per program into a temporary folder.
class cConeLevels {
public:
    static cConeLevels& Get()
    {
        static cConeLevels levels;
        return levels;
    }
    // The package with `cones` extra cones laid out so; empty when the tool failed.
    fs::path Package(int cones, eConeLayout layout = eConeLayout::kInfield)
    {
        const std::string name = std::to_string(cones) + (layout == eConeLayout::kStraight ? "_straight" : "");
        if (const auto built = m_packages.find(name); built != m_packages.end())
            return built->second;
        const fs::path source = m_path / ("source_" + name);
        fs::copy(fs::path(BRISOLT_DATA_DIR) / "levels" / "track01", source, fs::copy_options::recursive);
        {
            std::ofstream level(source / "track01.txt", std::ios::app);
            if (layout == eConeLayout::kInfield)
                AddInfieldCones(level, cones);
            else
                AddStraightCones(level, cones);
        }
        const fs::path package = m_path / ("track01_" + name + ".exp");
        const std::string command = std::string(BRISOLT_MAKE_LEVEL_PACKAGE) + " '" + (source / "track01.txt").string() +
                                    "' '" + package.string() + "' > /dev/null";
        return m_packages[name] = std::system(command.c_str()) == 0 ? package : fs::path();
    }

private:
    static void AddInfieldCones(std::ostream& level, int cones)
    {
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
    // Rows of 10 cones 1.5 m apart across the home straight, 1.5 m apart, from the field's start on.
    static void AddStraightCones(std::ostream& level, int cones)
    {
        level << "\n# Extra cones across the home straight, 1.5 m apart.\n";
        for (int placed = 0; placed < cones; ++placed)
            level << "entity entities/cone.base cone_field_" << placed << ' ' << 23.5f + 1.5f * float(placed % 10) << " 0 "
                  << kFieldStartZ + 1.5f * float(placed / 10) << '\n';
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
    std::map<std::string, fs::path> m_packages;
};

// The main thread's CPU seconds and the wall seconds of a stretch of work.
struct Spent {
    double cpu = 0;
    double wall = 0;
    Spent& operator+=(const Spent& other)
    {
        cpu += other.cpu;
        wall += other.wall;
        return *this;
    }
};

// Measures what has been spent since it was made.
class Stopwatch {
public:
    Spent Elapsed() const
    {
        return {std::chrono::duration<double>(cThreadCpuClock::now() - m_cpu).count(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count()};
    }

private:
    cThreadCpuClock::time_point m_cpu = cThreadCpuClock::now();
    std::chrono::steady_clock::time_point m_wall = std::chrono::steady_clock::now();
};

// The middle value of `values` (which it reorders).
double Median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The game's physics materials as the sample's stub content lists them (data/stub_content.txt,
// the lines "Materials += cZNTPhysxMaterialData { Name = ...; DynamicFriction = ...; ... }"),
// added to the materials server: the race tests' fixture starts it empty.
void AddSampleMaterials(cZNTPhysxMaterials& materials)
{
    static const std::map<std::string, int32_t> kCombineModes = {
        {"PHYSX_MATERIAL_COMBINE_AVERAGE", PHYSX_MATERIAL_COMBINE_AVERAGE}, {"PHYSX_MATERIAL_COMBINE_MIN", PHYSX_MATERIAL_COMBINE_MIN},
        {"PHYSX_MATERIAL_COMBINE_MULTIPLY", PHYSX_MATERIAL_COMBINE_MULTIPLY}, {"PHYSX_MATERIAL_COMBINE_MAX", PHYSX_MATERIAL_COMBINE_MAX}};
    std::ifstream content(fs::path(BRISOLT_DATA_DIR) / "stub_content.txt");
    const std::string prefix = "Materials += cZNTPhysxMaterialData {";
    for (std::string line; std::getline(content, line);) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::map<std::string, std::string> values;
        std::istringstream fields(line.substr(prefix.size(), line.rfind('}') - prefix.size()));
        for (std::string field; std::getline(fields, field, ';');) {
            std::istringstream words(field);
            std::string key, equals, value;
            if (words >> key >> equals >> value)
                values[key] = value;
        }
        const auto number = [&values](const char* key) { return values.count(key) ? std::stof(values[key]) : 0.0f; };
        const auto mode = [&values](const char* key) {
            return values.count(key) ? kCombineModes.at(values[key]) : int32_t(PHYSX_MATERIAL_COMBINE_AVERAGE);
        };
        cZNTPhysxMaterialData& material = AddTestMaterial(materials, values["Name"].c_str(), number("BrakingForce"));
        material.DynamicFriction = number("DynamicFriction");
        material.StaticFriction = number("StaticFriction");
        material.Restitution = number("Restitution");
        material.FrictionCombineMode = mode("FrictionCombineMode");
        material.RestitutionCombineMode = mode("RestitutionCombineMode");
    }
}

// The race tests' fixture on a level package of the benchmark's, with the game's physics
// materials, run by the benchmark.
class ConeLevelRace : public RaceTest {
public:
    explicit ConeLevelRace(const fs::path& package)
    {
        SetUpTestSuite();
        SetUp();
        AddSampleMaterials(materials);
        std::error_code error;
        m_ready = fs::copy_file(package, "exports/track01_pc.exp", fs::copy_options::overwrite_existing, error);
    }
    ~ConeLevelRace() override { TearDown(); }
    void TestBody() override {}

    // Loads the level and sets up a race of one computer car; what the level's load (the track's
    // load and the world's start) spent, or nothing when it failed. Both
    // random generators start from fixed seeds, so that a race repeats exactly: the game seeds
    // its own from the local time, and the computer car's catch-up and route choices draw from it.
    std::optional<Spent> Load()
    {
        SeedStandardRand(1);
        game.Random().Seed(cRandom::kDefaultSeed);
        driver->FillPlaylist(RaceSettings{}, "track01", 0);
        if (!m_ready || !driver->EnterGameState())
            return std::nullopt;
        const Stopwatch track;
        if (!driver->LoadTrack())
            return std::nullopt;
        Spent spent = track.Elapsed();
        if (driver->SetUpRace({"lightning"}, 0) != 1)
            return std::nullopt;
        const Stopwatch world;
        driver->StartRunning();
        return spent += world.Elapsed();
    }
    // The dynamic actors of the scene.
    static std::vector<NxActor*> Bodies()
    {
        const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName));
        NxScene* scene = physics != nullptr ? physics->Core().GetScene() : nullptr;
        std::vector<NxActor*> bodies;
        for (NxU32 i = 0; scene != nullptr && i < scene->getNbActors(); ++i)
            if (scene->getActors()[i]->isDynamic())
                bodies.push_back(scene->getActors()[i]);
        return bodies;
    }
    // The simulated bodies that are awake, but for `except`.
    static int AwakeBodies(const NxActor* except = nullptr)
    {
        const std::vector<NxActor*> bodies = Bodies();
        return int(std::count_if(bodies.begin(), bodies.end(), [except](const NxActor* body) {
            return body != except && body->isSimulated() && !body->isSleeping();
        }));
    }
    // The first car's actor.
    NxActor* Car() const
    {
        const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName));
        return physics != nullptr ? physics->Core().FindActor(driver->Car(0).Id()) : nullptr;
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
    if (package.empty() || !race->Load()) {
        state.SkipWithError("the cone level did not load");
        return;
    }
    race->Run(10 * 60);
    std::vector<double> laps;
    double wall = 0;
    for (auto _ : state) {
        const Stopwatch lap;
        race->Run(kLapTicks);
        const Spent spent = lap.Elapsed();
        laps.push_back(spent.cpu);
        wall += spent.wall;
    }
    state.counters["lap_cpu_s"] = std::accumulate(laps.begin(), laps.end(), 0.0) / double(laps.size());
    state.counters["lap_wall_s"] = wall / double(laps.size());
    state.counters["last_lap_cpu_s"] = laps.back();
    state.counters["median_lap_cpu_s"] = Median(laps);
    state.counters["awake_bodies"] = ConeLevelRace::AwakeBodies();
    race.reset();
}
BENCHMARK(BM_RestingPropsLap)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RestingPropsStart(benchmark::State& state)
{
    const fs::path package = cConeLevels::Get().Package(int(state.range(0)));
    Spent spent;
    for (auto _ : state) {
        auto race = std::make_unique<ConeLevelRace>(package);
        if (package.empty() || !race->Load()) {
            state.SkipWithError("the cone level did not load");
            return;
        }
        const Stopwatch start;
        race->Run(3 * 60);
        spent += start.Elapsed();
        state.counters["awake_bodies"] = ConeLevelRace::AwakeBodies();
    }
    state.counters["start_cpu_s"] = spent.cpu / double(state.iterations());
    state.counters["start_wall_s"] = spent.wall / double(state.iterations());
}
BENCHMARK(BM_RestingPropsStart)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kFieldLaps = 6;

// Where the car is half a lap from the cone field: on the far straight, level z within 3 m of
// the field's middle row (the physics' z runs the other way).
bool HalfALapFromTheField(const NxVec3& car)
{
    constexpr float kFieldMiddleZ = kFieldStartZ + 22.0f;
    return car.x < -15.0f && std::abs(car.z + kFieldMiddleZ) < 3.0f;
}

void BM_ConeFieldLaps(benchmark::State& state)
{
    constexpr float kBelowLevel = -1.0f;   // the track's ground is flat at 0
    const int cones = int(state.range(0));
    const fs::path package = cConeLevels::Get().Package(cones, eConeLayout::kStraight);
    auto race = std::make_unique<ConeLevelRace>(package);
    if (package.empty() || !race->Load() || race->Car() == nullptr) {
        state.SkipWithError("the cone level did not load");
        return;
    }
    int lap = 0;
    Spent laterLaps;
    for (auto _ : state) {
        ++lap;
        Spent spent;
        bool halfway = false;
        for (int tick = 0; tick < kLapTicks; ++tick) {
            const Stopwatch tickTime;
            race->Run(1);
            spent += tickTime.Elapsed();
            if (!halfway && HalfALapFromTheField(race->Car()->getGlobalPosition())) {
                halfway = true;
                state.counters["half_awake" + std::to_string(lap)] = ConeLevelRace::AwakeBodies(race->Car());
            }
        }
        state.counters["lap" + std::to_string(lap) + "_cpu_s"] = spent.cpu;
        state.counters["awake" + std::to_string(lap)] = ConeLevelRace::AwakeBodies(race->Car());
        if (lap > 1)
            laterLaps += spent;
    }
    state.counters["later_lap_cpu_s"] = laterLaps.cpu / double(kFieldLaps - 1);
    state.counters["later_lap_wall_s"] = laterLaps.wall / double(kFieldLaps - 1);
    float lowest = 0;
    int below = 0;
    for (const NxActor* body : ConeLevelRace::Bodies()) {
        lowest = std::min(lowest, body->getGlobalPosition().y);
        below += body->getGlobalPosition().y < kBelowLevel ? 1 : 0;
    }
    state.counters["lowest_y"] = lowest;
    state.counters["below_level"] = below;
    race.reset();
}
BENCHMARK(BM_ConeFieldLaps)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(kFieldLaps);

void BM_RestingPropsLevelLoad(benchmark::State& state)
{
    const int cones = int(state.range(0));
    const fs::path package = cConeLevels::Get().Package(cones);
    const fs::path sample = cConeLevels::Get().Package(0);
    Spent spent;
    Spent sampleSpent;
    std::vector<double> perCone;
    for (auto _ : state) {
        const std::optional<Spent> load = ConeLevelRace(package).Load();
        const std::optional<Spent> sampleLoad = ConeLevelRace(sample).Load();
        if (!load || !sampleLoad) {
            state.SkipWithError("a level did not load");
            return;
        }
        spent += *load;
        sampleSpent += *sampleLoad;
        perCone.push_back((load->cpu - sampleLoad->cpu) / double(cones) * 1e6);
    }
    const double runs = double(state.iterations());
    state.counters["load_ms"] = spent.cpu / runs * 1e3;
    state.counters["load_wall_ms"] = spent.wall / runs * 1e3;
    state.counters["sample_load_ms"] = sampleSpent.cpu / runs * 1e3;
    state.counters["sample_load_wall_ms"] = sampleSpent.wall / runs * 1e3;
    state.counters["us_per_extra_cone"] = (spent.cpu - sampleSpent.cpu) / runs / double(cones) * 1e6;
    state.counters["median_us_per_extra_cone"] = Median(perCone);
}
BENCHMARK(BM_RestingPropsLevelLoad)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
