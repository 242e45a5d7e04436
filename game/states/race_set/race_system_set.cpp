/*
 * Sets up and tears down a race's systems around GameState. Enter files each missing system from
 * the kCreated table while the render thread runs, swaps in a fresh task list and installs the
 * race's level nodes. Exit undoes this in a fixed order: task lists, level nodes, track and cars,
 * resets, controller contexts, removal from the system map, then the databases and race data. The
 * tables hold system names, which are hashed with StringHash each time they are used.
 */
#include "game/states/race_set/race_system_set.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/app/race_level_nodes.h"
#include "game/app/track_management_system.h"
#include "game/race/entities/vehicle_management_system.h"
#include "game/physics/handling/car_handler_component_system.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/entities/prop_set_up.h"
#include "game/race/systems/exploding_barrel_entity_system.h"
#include "game/race/systems/firework_system.h"
#include "game/race/systems/graphic_component_system.h"
#include "game/race/systems/health_component_system.h"
#include "game/race/systems/hot_spot_indicator_system.h"
#include "game/race/systems/indicator_system.h"
#include "game/race/systems/joker_update_system.h"
#include "game/race/systems/oil_barrel_entity_system.h"
#include "game/race/systems/pit_stop_indicator_system.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/race/systems/tyre_analysis_system.h"
#include "game/race/systems/water_barrel_entity_system.h"
#include "game/ui/game_system.h"
#include "game/ui/state/state_machine.h"

#include <memory>

namespace {

// One table row: the name a system is filed under and the function that builds it.
struct RaceSystemRow {
    const char* name;
    std::shared_ptr<ComponentSystemBase> (*create)();
};

// Builds the system with its default constructor.
template <class T>
std::shared_ptr<ComponentSystemBase> Create()
{
    return std::make_shared<T>();
}

// The exploding-barrel indicator gets the game's barrel settings, or a null pointer when there is
// no game instance.
std::shared_ptr<ComponentSystemBase> CreateExplodingBarrelIndicator()
{
    cPRGame* game = cPRGame::Instance();
    return std::make_shared<IndicatorSystem>(game != nullptr ? &game->BarrelSettings() : nullptr);
}

// The race's physics core, looked up at each use: the barrel and joker systems outlive it.
PhysXCore* RacePhysXCore()
{
    const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName));
    return physics ? &physics->Core() : nullptr;
}

// Returns index 0 when no physics system is filed.
uint16_t FindRaceMaterialIndex(uint32_t materialName)
{
    PhysXCore* core = RacePhysXCore();
    return core != nullptr ? core->FindMaterialIndex(materialName) : 0;
}

// Returns null when no physics system is filed.
NxActor* FindRaceActor(uint32_t actorId)
{
    PhysXCore* core = RacePhysXCore();
    return core != nullptr ? core->FindActor(actorId) : nullptr;
}

// Hands the system a function rather than a core pointer, so each lookup goes through
// RacePhysXCore at the moment it is made.
template <class T>
std::shared_ptr<ComponentSystemBase> CreateWithMaterials()
{
    return std::make_shared<T>(&FindRaceMaterialIndex);
}

// The joker system's actor lookups work the same way.
std::shared_ptr<ComponentSystemBase> CreateJokerUpdate()
{
    return std::make_shared<JokerUpdateSystem>(&FindRaceActor);
}

// A row whose name is the type's own kName, built by its default constructor.
template <class T>
constexpr RaceSystemRow Row()
{
    return {T::kName, &Create<T>};
}

// In creation order.
const RaceSystemRow kCreated[RaceSystemSet::kCreatedCount] = {
    Row<SpatialComponentSystem>(),
    Row<FireworkSystem>(),
    Row<ExplodingBarrelEntitySystem>(),
    Row<PhysXComponentSystem>(),
    Row<PitStopIndicatorSystem>(),
    Row<HotSpotIndicatorSystem>(),
    {IndicatorSystem::kPlayerName, &Create<IndicatorSystem>},
    {IndicatorSystem::kExplodingBarrelName, &CreateExplodingBarrelIndicator},
    {IndicatorSystem::kLightName, &Create<IndicatorSystem>},
    Row<GraphicComponentSystem>(),
    Row<CarHandlerComponentSystem>(),
    Row<VehicleManagementSystem>(),
    Row<TrackManagementSystem>(),
    Row<TyreAnalysisSystem>(),
    {OilBarrelEntitySystem::kName, &CreateWithMaterials<OilBarrelEntitySystem>},
    {WaterBarrelEntitySystem::kName, &CreateWithMaterials<WaterBarrelEntitySystem>},
    {JokerUpdateSystem::kName, &CreateJokerUpdate},
    Row<HealthComponentSystem>(),
    Row<CarLightComponentSystem>(),
};

// Reset on leaving, in this order (the track and the cars are unloaded before).
const char* const kReset[] = {
    SpatialComponentSystem::kName,      GraphicComponentSystem::kName,      OilBarrelEntitySystem::kName,
    ExplodingBarrelEntitySystem::kName, WaterBarrelEntitySystem::kName,     JokerUpdateSystem::kName,
    HealthComponentSystem::kName,       IndicatorSystem::kPlayerName,       FireworkSystem::kName,
    IndicatorSystem::kExplodingBarrelName, IndicatorSystem::kLightName,     CarLightComponentSystem::kName,
};

// Taken out of the map on leaving, in this order; absent entries are skipped. The race flow's
// progress system goes too, so that the next race does not find one holding this race's cars.
const char* const kRemoved[] = {
    SpatialComponentSystem::kName,    PhysXComponentSystem::kName,      GraphicComponentSystem::kName,
    CarHandlerComponentSystem::kName, VehicleManagementSystem::kName,   TrackManagementSystem::kName,
    TyreAnalysisSystem::kName,        HealthComponentSystem::kName,     CarLightComponentSystem::kName,
    IndicatorSystem::kPlayerName,     FireworkSystem::kName,            IndicatorSystem::kExplodingBarrelName,
    IndicatorSystem::kLightName,      "RaceAiComponentSystem",          PitStopIndicatorSystem::kName,
    HotSpotIndicatorSystem::kName,    "ProgressSystem",
};

// Marks the race as not started on the game system, if one exists.
void SetNoRaceStarted()
{
    if (GameSystem* system = GameSystem::Instance())
        system->RaceStartTime = GameSystem::kNoRaceStarted;
}

}  // namespace

// Skipping filed names means the systems Exit keeps, and any system filed beforehand, are reused
// rather than replaced.
void RaceSystemSet::Enter(GameState& state)
{
    cPRGame* game = cPRGame::Instance();
    // The render thread runs for the creation work and is stopped at the end of Enter, both only
    // when a game instance exists.
    if (game != nullptr)
        game->StartRenderThread(0);
    for (const RaceSystemRow& row : kCreated) {
        const uint32_t id = StringHash(row.name);
        if (!HasGameSystem(id))
            AddGameSystem(id, row.create());
    }
    SetNoRaceStarted();
    // Popping then pushing leaves the state with a fresh task list in place of its current top
    // one.
    state.PopTaskList();
    state.PushTaskList();
    InstallLevelNodes();
    if (game != nullptr)
        game->StopRenderThread();
}

// The level nodes of the race's track spawn their props into the entity database and their
// collision meshes into the race's physics, looked up when each mesh comes.
void RaceSystemSet::InstallLevelNodes()
{
    // Each mesh looks up the physics system when it arrives. A mesh that arrives while none is
    // filed is dropped.
    auto buildMesh = [](const uint8_t* bytes, uint32_t size, uint32_t group, uint32_t material) {
        if (const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName)))
            physics->Factory().CreateCollisionMeshActor(bytes, size, group, material);
    };
    m_levelNodes = std::make_unique<RaceLevelNodes>(EntityDatabase::Get(), buildMesh);
    RegisterPropSetUps();
    // The nodes are handed to the spawner only after the prop set-ups are registered.
    LevelNodeSpawner::Install(m_levelNodes.get());
}

void RaceSystemSet::Exit(GameState& state)
{
    cPRGame* game = cPRGame::Instance();
    if (game != nullptr) {
        game->RaceRunning = false;
        game->SuppressBlur(true);
    }
    // Every task list is popped and then one empty one is pushed, so the state is left with
    // exactly one runner.
    while (!state.Runners().empty())
        state.PopTaskList();
    state.PushTaskList();
    SetNoRaceStarted();
    // The spawner is cleared only if it still points at this set's nodes, which leaves nodes
    // installed by anything else alone. The nodes are freed after that.
    if (LevelNodeSpawner::Installed() == m_levelNodes.get())
        LevelNodeSpawner::Install(nullptr);
    m_levelNodes.reset();

    // Held to the end: the track and the cars go last.
    const auto track = GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName));
    // The track is unloaded and the vehicles reset before any of the other resets.
    if (track != nullptr)
        track->UnloadTrack();
    const auto vehicles = GetGameSystem(StringHash(VehicleManagementSystem::kName));
    if (vehicles != nullptr)
        vehicles->Reset();
    // Resets run in kReset order; names with no filed system are skipped.
    for (const char* name : kReset) {
        if (const auto system = GetGameSystem(StringHash(name)))
            system->Reset();
    }
    // Contexts and device outputs are cleared only when a controller manager exists. This leaves
    // the next race's cars no stale CAR_CONTROL contexts to read.
    if (GameSystem* system = GameSystem::Instance(); system != nullptr && system->Controllers() != nullptr) {
        system->Controllers()->RemoveAllContexts();
        system->Controllers()->ClearDeviceOutputs();
    }
    // The four barrel and joker systems are absent from kRemoved, so they stay filed for the next
    // race after their reset above.
    for (const char* name : kRemoved)
        RemoveGameSystem(StringHash(name));

    // Each database is cleared only when it exists.
    if (EntityDatabase* entities = EntityDatabase::Instance())
        entities->Clear();
    if (ComponentDatabase* components = ComponentDatabase::Instance())
        components->Clear();
    state.GetRaceData()->ClearLists();
    // Returns to one game camera and no loaded world. Blur suppression, set at the start of Exit,
    // is lifted last.
    if (game != nullptr) {
        game->SetGameCameraCount(1);
        game->UnloadWorld();
        game->SuppressBlur(false);
    }
}

// The default set-up is set even when there is no game system. The registered state gets the set
// only when it casts to GameState.
void InstallRaceSystemSet()
{
    const auto setUp = std::make_shared<RaceSystemSet>();
    GameState::SetDefaultRaceSetUp(setUp);
    GameSystem* system = GameSystem::Instance();
    if (system == nullptr)
        return;
    const auto state = std::dynamic_pointer_cast<GameState>(system->States().GetState(StringHash(GameState::kName)));
    if (state != nullptr)
        state->SetRaceSetUp(setUp);
}

// Queues a zero-delay change to GameState, only when a game system exists.
void RequestNextRace()
{
    if (GameSystem* system = GameSystem::Instance())
        system->States().Requests().PushBack({StateRequest::kChange, StringHash(GameState::kName), 0.0f});
}
