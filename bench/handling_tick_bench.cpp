// One whole race tick for eight cars driving circles on a flat track (the car handling, the
// physics system's update and the post-step pass) against the bare stand-in step (simulate and
// fetch) of the same scene. The ratio is what the game's side of the tick, the handling
// included, adds to the physics step itself.

#include "bench/bench_ratio.h"
#include "bench/race_tick_bench.h"
#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/physics/builders/builders_test_support.h"
#include "game/physics/handling/car_handler_component_system.h"
#include "game/physics/messages/physics_messages.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_scene.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCars = 8;
const float kBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

// The track and eight cars, 30 m apart; in the entity database, driving, when asked.
void BuildRace(PhysXComponentSystem& system, std::vector<VehicleComponentData>& vehicles, bool addEntities)
{
    PhysXMaterialRecord tarmac;
    tarmac.name = StringHash("collision_tarmac");
    tarmac.dynamicFriction = tarmac.staticFriction = 1.0f;
    system.Core().AddMaterial(tarmac);
    const std::vector<uint8_t> track = CookFlatSquare(500.0f);
    system.Factory().CreateCollisionMeshActor(track.data(), track.size(), kNoPhysXName, tarmac.name);
    for (int c = 0; c < kCars; ++c) {
        const uint32_t id = 1000 + 10 * uint32_t(c);
        system.Factory().CreateCarActor({id, id + 1, id + 2, id + 3, id + 4}, At(-105.0f + 30.0f * float(c), 0.5f, 0.0f),
                                        vehicles[size_t(c)], kBox);
        if (!addEntities)
            continue;
        auto car = EntityDatabase::Get().CreateBody<CarBody>(id);
        car->memberIds = {id, id + 1, id + 2, id + 3, id + 4};
        car->vehicleRecord = &vehicles[size_t(c)];
        car->control.accelerate = 0.8f;
        car->control.steering = c % 2 ? 0.6f : -0.6f;
    }
}

void BM_RaceTickWithHandling(benchmark::State& state)
{
    AddGameSystem(StringHash(SpatialComponentSystem::kName), std::make_shared<SpatialComponentSystem>());
    std::vector<VehicleComponentData> vehicles(2 * kCars, DrivingTestVehicle());
    auto handling = std::make_unique<CarHandlerComponentSystem>();
    auto game = std::make_unique<PhysXComponentSystem>();
    auto bare = std::make_unique<PhysXComponentSystem>();
    BuildRace(*game, vehicles, true);
    std::vector<VehicleComponentData> bareVehicles(vehicles.begin() + kCars, vehicles.end());
    BuildRace(*bare, bareVehicles, false);
    NxScene* bareScene = bare->Core().GetScene();
    float time = 0.0f;

    MeasureRatio(
        state,
        [&] {
            time += PhysXCore::kStepLength;
            cPRGame::SetGameTime(time);
            handling->Update();
            game->Update();
            game->UpdateCarWheelVisuals();
        },
        [&] { StepBareScene(*bareScene); },
        [&] {
            DropRaceMessages();
            return GetCarForceMessageQueue().empty() && game->Core().FindActor(1000) != nullptr &&
                   bare->Core().FindActor(1000) != nullptr;
        });

    handling.reset();
    game.reset();
    bare.reset();
    EntityDatabase::Get().Clear();
    RemoveGameSystem(StringHash(SpatialComponentSystem::kName));
    DropRaceMessages();
}
BENCHMARK(BM_RaceTickWithHandling)->Unit(benchmark::kMicrosecond);

}  // namespace
