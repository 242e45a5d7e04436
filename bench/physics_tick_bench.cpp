// The physics part of a race tick (the physics system's update, the blocking fetch and the
// post-step pass) for eight cars and 100 props on a track mesh, against the bare stand-in step
// (simulate and fetch) of the same scene built the same way. The ratio is what the game's side
// of the tick adds to the physics step itself.

#include "bench/bench_ratio.h"
#include "bench/race_tick_bench.h"
#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/physics/messages/physics_messages.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_scene.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCars = 8;
constexpr int kProps = 100;
// With 32 quads of 4 units, the track spans the same 128 units as in physics_bench.cpp, but
// coarser and flat at height 0.
constexpr int kGrid = 32;
constexpr float kCell = 4.0f;
// Every car gets these six values unchanged through CreateCarActor.
const float kBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

// Identity with the translation in the fourth column, m[row][3].
mat4x4 At(float x, float y, float z)
{
    mat4x4 m = kMat4x4Identity;
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

// One record copied to every car: wheels 2 and 3 are driven, wheels 0 and 1 steer, and all four
// brake.
VehicleComponentData Vehicle()
{
    VehicleComponentData vehicle;
    vehicle.density = 100.0f;
    const float3 corners[4] = {{-0.75f, 0.3f, 1.3f}, {0.75f, 0.3f, 1.3f}, {-0.75f, 0.3f, -1.3f}, {0.75f, 0.3f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        vehicle.suspensionValue[i] = 1.0f;
        vehicle.springValue[i] = 20.0f;
        vehicle.damperValue[i] = 40.0f;
        vehicle.drivenWheelValue[i] = i >= 2;
        vehicle.wheelSteerWeight[i] = i < 2;
        vehicle.brakedWheelValue[i] = 1.0f;
        vehicle.wheelPosition[i] = corners[i];
    }
    return vehicle;
}

// Builds a 33*33-vertex grid with 2048 triangles and returns it cooked.
std::vector<uint8_t> Track()
{
    std::vector<NxVec3> vertices;
    std::vector<uint32_t> indices;
    const float origin = -0.5f * kGrid * kCell;
    for (int j = 0; j <= kGrid; ++j)
        for (int i = 0; i <= kGrid; ++i)
            vertices.push_back({origin + i * kCell, 0.0f, origin + j * kCell});
    for (uint32_t j = 0; j < kGrid; ++j)
        for (uint32_t i = 0; i < kGrid; ++i) {
            const uint32_t a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    return CookTriangleMesh(vertices, indices);
}

// A race scene: the track, eight cars (in the entity database when asked) and 100 props.
void BuildRace(PhysXComponentSystem& system, std::vector<VehicleComponentData>& vehicles, bool addEntities)
{
    PhysXMaterialRecord tarmac;
    tarmac.name = StringHash("collision_tarmac");
    tarmac.dynamicFriction = tarmac.staticFriction = 1.0f;
    system.Core().AddMaterial(tarmac);
    const std::vector<uint8_t> track = Track();
    system.Factory().CreateCollisionMeshActor(track.data(), track.size(), kNoPhysXName, tarmac.name);
    for (int c = 0; c < kCars; ++c) {
        // Car c takes id 1000+10c and the four ids after it (car 2: 1020 to 1024), so the groups
        // never overlap.
        const uint32_t id = 1000 + 10 * uint32_t(c);
        system.Factory().CreateCarActor({id, id + 1, id + 2, id + 3, id + 4}, At(-20.0f + 5.0f * float(c), 0.6f, -10.0f),
                                        vehicles[size_t(c)], kBox);
        if (addEntities) {
            // Only the game scene gets database entities and tracked ids; the bare scene has the
            // same physics actors without them.
            auto car = EntityDatabase::Get().CreateBody<CarBody>(id);
            car->memberIds = {id, id + 1, id + 2, id + 3, id + 4};
            // The body keeps a raw pointer into the vehicles vector, which must not reallocate or
            // die before EntityDatabase::Get().Clear().
            car->vehicleRecord = &vehicles[size_t(c)];
        }
    }
    for (int p = 0; p < kProps; ++p) {
        const uint32_t id = 5000 + uint32_t(p);
        const mat4x4 at = At(-25.0f + 2.5f * float(p % 20), 0.0f, 5.0f + 2.5f * float(p / 20));
        // Even props are tyres and odd props are cones.
        if (p % 2 == 0)
            system.Factory().CreateTyreActor(id, at);
        else
            system.Factory().CreateTrafficConeActor(id, at);
        if (addEntities)
            system.TrackedActorIds().push_back(id);
    }
}

void BM_PhysicsTick(benchmark::State& state)
{
    AddGameSystem(StringHash(SpatialComponentSystem::kName), std::make_shared<SpatialComponentSystem>());
    // The first half of the records goes to the game scene and a copy of the second half to the
    // bare one, so the two systems never share records.
    std::vector<VehicleComponentData> vehicles(2 * kCars, Vehicle());
    auto game = std::make_unique<PhysXComponentSystem>();
    auto bare = std::make_unique<PhysXComponentSystem>();
    BuildRace(*game, vehicles, true);
    std::vector<VehicleComponentData> bareVehicles(vehicles.begin() + kCars, vehicles.end());
    BuildRace(*bare, bareVehicles, false);
    NxScene* bareScene = bare->Core().GetScene();
    // Game time advances by one physics step per measured tick.
    float time = 0.0f;

    MeasureRatio(
        state,
        [&] {
            time += PhysXCore::kStepLength;
            cPRGame::SetGameTime(time);
            game->Update();
            game->UpdateCarWheelVisuals();
        },
        [&] { StepBareScene(*bareScene); },
        [&] {
            // Race messages are dropped each round, and both systems must still have car 1000.
            DropRaceMessages();
            return game->Core().FindActor(1000) != nullptr && bare->Core().FindActor(1000) != nullptr;
        });

    // The systems are destroyed before the database is cleared and the spatial system removed, and
    // messages left over from teardown are dropped last.
    game.reset();
    bare.reset();
    EntityDatabase::Get().Clear();
    RemoveGameSystem(StringHash(SpatialComponentSystem::kName));
    DropRaceMessages();
}
BENCHMARK(BM_PhysicsTick)->Unit(benchmark::kMicrosecond);

}  // namespace
