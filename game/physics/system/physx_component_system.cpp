/*
 * Implements the setup of the race physics system and the half of the race tick that runs before
 * the step. The constructor registers every collision group the pair table names, sets each listed
 * pair's contact flags and turns off the second cone group against car bodies. It then installs
 * its own effect physics port and keeps the previous one, which the destructor puts back. Update,
 * while simulation is on, applies queued car deletions, passes each car's vehicle record and any
 * pending groups-mask request to the core, advances barrel bursts and explosions, runs queued
 * fluid commands and applies car forces. Tracked actor ids are zeroed, not erased, when their
 * actor goes.
 */
#include "game/physics/system/physx_component_system.h"

#include "engine/effects/particle/particle_fluid.h"
#include "engine/world/entity/entity.h"
#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/physx_materials.h"
#include "game/app/pr_game.h"
#include "game/physics/core/surface_material_registration.h"
#include "game/race/phb_material_enum.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_actor.h"
#include "host/physx/nx_scene.h"

#include <algorithm>

// By the header's bits, 0x82 is forces plus start of touch, and 0x8A adds touch for car against
// car and car against wall. 0x02 is start of touch alone, for each barrel's own explosion group
// against its barrel group.
const PhysXComponentSystem::GroupPair PhysXComponentSystem::kContactPairs[20] = {
    {"WaterBarrelCollisionGroup", "CarBodyCollisionGroup", 0x82},
    {"CarBodyCollisionGroup", "CarBodyCollisionGroup", 0x8A},
    {"OilBarrelCollisionGroup", "CarBodyCollisionGroup", 0x82},
    {"ExplodingBarrelCollisionGroup", "CarBodyCollisionGroup", 0x82},
    {"Traffic_Cone_Collison_group", "CarBodyCollisionGroup", 0x82},
    {"Tyre_Collison_group", "CarBodyCollisionGroup", 0x82},
    {"CollisionGroup_Wall", "CarBodyCollisionGroup", 0x8A},
    {"ExplodingBarrelExplosionCollisonGroup", "CarBodyCollisionGroup", 0x82},
    {"Tyre_Collison_group", "OilBarrelCollisionGroup", 0x82},
    {"Traffic_Cone_Collison_group", "OilBarrelCollisionGroup", 0x82},
    {"ExplodingBarrelExplosionCollisonGroup", "OilBarrelCollisionGroup", 0x82},
    {"OilBarrelExplosionCollisonGroup", "OilBarrelCollisionGroup", 0x02},
    {"Tyre_Collison_group", "ExplodingBarrelCollisionGroup", 0x82},
    {"Traffic_Cone_Collison_group", "ExplodingBarrelCollisionGroup", 0x82},
    {"WaterBarrelCollisionGroup", "ExplodingBarrelCollisionGroup", 0x82},
    {"ExplodingBarrelExplosionCollisonGroup", "ExplodingBarrelCollisionGroup", 0x82},
    {"Traffic_Cone_Collison_group", "WaterBarrelCollisionGroup", 0x82},
    {"ExplodingBarrelCollisionGroup", "WaterBarrelCollisionGroup", 0x82},
    {"Tyre_Collison_group", "WaterBarrelCollisionGroup", 0x82},
    {"WaterBarrelExplosionCollisonGroup", "WaterBarrelCollisionGroup", 0x02},
};

namespace {

// Only the first eight active cars get a slot mask; a later car still marks its request applied
// but keeps its mask.
constexpr int kSlotCount = 8;

// Where an actor's pose stands in the scene, whose z runs opposite to the physics' z.
float3 ScenePosition(const mat4x4& m) { return {m.m[0][3], m.m[1][3], -m.m[2][3]}; }

// Cars and barrels without an engine entity are skipped.
void Hide(cEntity* entity)
{
    if (entity)
        entity->SetHideFlags(kEntityHideBits, true);
}

// A removed car's engine entity suspends its components (sounds silenced, gadget effects broken)
// and leaves the picture.
void StopEngineEntity(cEntity* entity)
{
    if (!entity)
        return;
    // Empty component slots are skipped.
    for (int32_t i = 0; i < entity->ComponentCount(); ++i)
        if (cComponent* component = entity->ComponentAt(i))
            component->Suspend();
    Hide(entity);
}

// Groups mask of collision slot i: bit 4(i+1), the last slot bit 32.
PhysXCore::GroupsMask SlotMask(int slot) { return PhysXCore::GroupsMask(PhysXCore::kBit4 + slot); }

}  // namespace

PhysXComponentSystem::PhysXComponentSystem()
{
    GetCarDeleteMessageQueue();
    // Looked up once; callers register the spatial system before building this system.
    m_spatialSystem = GetGameSystemAs<SpatialComponentSystem>(StringHash(SpatialComponentSystem::kName));
    NxScene* scene = m_core.GetScene();
    // Groups take their indices in the order the table first names them, for example water barrel
    // 1, car body 2 and wall 7, so reordering the table renumbers them.
    for (const GroupPair& pair : kContactPairs) {
        const uint16_t a = m_core.RegisterCollisionGroup(StringHash(pair.a));
        const uint16_t b = m_core.RegisterCollisionGroup(StringHash(pair.b));
        // A pair with a zero index, or a missing scene, leaves the flags unset.
        if (scene && a != 0 && b != 0)
            scene->setActorGroupPairFlags(a, b, pair.flags);
    }
    // The second cone group is registered after all ten of the table's groups, so it takes index
    // 11.
    if (scene)
        scene->setGroupCollisionFlag(m_core.RegisterCollisionGroup(StringHash("Traffic_Cone_Collison_group_2")),
                                     m_core.RegisterCollisionGroup(StringHash("CarBodyCollisionGroup")), false);
    // Kept so the destructor can restore it.
    m_previousEffectPort = cEffectPhysicsPort::Instance();
    cEffectPhysicsPort::Register(&m_effectPort);
}

PhysXComponentSystem::~PhysXComponentSystem()
{
    // Fluids are released while the scene still exists, before the port is swapped back.
    ReleaseEffectFluids();
    // Restored only if no other port has replaced this one since.
    if (cEffectPhysicsPort::Instance() == &m_effectPort)
        cEffectPhysicsPort::Register(m_previousEffectPort);
    GetCarDeleteMessageQueue().clear();
}

// Running effects may outlive the scene; their fluids and particle objects must not.
void PhysXComponentSystem::ReleaseEffectFluids()
{
    // The scene's fluids go before the particle objects that follow them.
    if (NxScene* scene = m_core.GetScene())
        cParticleFluid::ReleaseFluidsIn(*scene);
    m_effectPort.ReleaseParticleObjects();
}

void PhysXComponentSystem::Reset()
{
    // Ready reads false only while the core is being rebuilt.
    m_ready = false;
    ReleaseEffectFluids();
    // The scene comes back empty, and the constructor's pair table is not applied again.
    m_core.Init();
    m_ready = true;
    // Deletions still pending for cars of the old scene are dropped.
    GetCarDeleteMessageQueue().clear();
}

void PhysXComponentSystem::Update()
{
    // While simulation is off, posted deletions stay queued for the next Update that runs.
    if (m_simulating == 0)
        return;
    // Deletions run first, so a removed car is neither synchronised nor given forces this tick.
    RemoveDeletedCars();
    m_stepTime = PhysXCore::kStepLength;
    m_now = cPRGame::GetGameTime();
    SynchroniseCars();
    UpdateBarrels();
    // Fluid commands queued since the last tick run before the car forces are applied.
    cParticleFluid::RunAllCommands();
    m_core.ApplyCarForces(m_stepTime, m_now);
}

void PhysXComponentSystem::ForgetTracked(uint32_t id)
{
    // Every entry equal to id becomes 0 and the others keep their places, so {100, 200, 100} with
    // id 100 becomes {0, 200, 0}.
    std::replace(m_trackedActorIds.begin(), m_trackedActorIds.end(), id, 0u);
}

void PhysXComponentSystem::RemoveDeletedCars()
{
    EntityDatabase& entities = EntityDatabase::Get();
    MessageQueue<CarDeleteMessage> deletions = OpenCarDeleteMessageQueue();
    // Pops until the queue is empty; an id with no car is consumed and ignored without stopping
    // the loop.
    while (const std::shared_ptr<CarDeleteMessage> message = deletions.Pop()) {
        const std::shared_ptr<CarBody> car = entities.FindCar(message->carId);
        if (!car)
            continue;
        // The car leaves the tracked list, loses its actor, gets a rumble of duration -1, has its
        // engine entity suspended and hidden, and only then leaves the database.
        ForgetTracked(car->Id());
        m_core.ReleaseActor(car->Id());
        PostMessage(GetRumbleMessageQueue(), std::make_shared<RumbleMessage>(car->Id(), -1.0f, 0.0f, 0.0f));
        StopEngineEntity(car->EngineEntity());
        // The local shared pointer keeps the car record alive until this iteration ends.
        entities.RemoveEntity(car->Entity().shared_from_this());
    }
}

void PhysXComponentSystem::SynchroniseCars()
{
    // Index i is the car's place among the active cars, and it picks the car's slot.
    const auto cars = EntityDatabase::Get().ActiveBodies<CarBody>();
    for (size_t i = 0; i < cars.size(); ++i) {
        CarBody& car = cars[i];
        if (car.vehicleRecord)
            m_core.UpdateCarPhysics(car.Id(), *car.vehicleRecord);
        // A request is taken only while the request is nonzero and nothing has been applied.
        // Applied then holds the request and the request becomes 1, so request 1 leaves applied 1
        // and request 1, and any nonzero applied blocks later requests.
        if (car.groupsMaskRequest == 0 || car.groupsMaskApplied != 0)
            continue;
        car.groupsMaskApplied = car.groupsMaskRequest;
        car.groupsMaskRequest = 1;
        // Slots 0 to 7 take the masks from kBit4 to kBit4 + 7.
        if (i < kSlotCount)
            if (NxActor* actor = m_core.FindActor(car.Id()))
                m_core.SetActorGroupsMask(*actor, m_core.GetGroupsMask(SlotMask(int(i))));
    }
}

void PhysXComponentSystem::UpdateBarrels()
{
    EntityDatabase& entities = EntityDatabase::Get();
    cZNTEventsWrapper& effects = cZNTEventsWrapper::Get();
    // Bursts play their effects where the actor stands in the scene; spilled barrels hide their
    // node a tick later.
    auto spill = [&](BarrelEntityBody& barrel, int32_t burst, cZNTEventsWrapper::Effect effect,
                     cZNTEventsWrapper::Effect decal) {
        // On the first tick the state equals burst, the effect and decal play at the actor's scene
        // position and the state moves to burst + 1. On the next tick that state is seen for the
        // first time, and the node is hidden. Oil bursting at 2 goes from state 2 to previous 2
        // and state 3, then to previous 3.
        if (barrel.state == burst && barrel.previousState != burst) {
            mat4x4 pose = kMat4x4Identity;
            m_core.ReadActorPose(barrel.Id(), pose);
            effects.PlayAt(effect, ScenePosition(pose));
            effects.PlayAt(decal, ScenePosition(pose));
            barrel.previousState = burst;
            barrel.state = burst + 1;
        } else if (barrel.state == burst + 1 && barrel.previousState != burst + 1) {
            barrel.previousState = burst + 1;
            Hide(barrel.EngineEntity());
        }
    };
    for (OilBarrelEntityType& barrel : entities.ActiveBodies<OilBarrelEntityType>())
        spill(barrel, 2, cZNTEventsWrapper::kOilBarrel, cZNTEventsWrapper::kOilDecal);

    // Finished barrels are collected and removed after the loop, so the list being walked does not
    // change under it.
    std::vector<std::shared_ptr<GameEntity>> finished;
    for (ExplodingBarrelEntityType& barrel : entities.ActiveBodies<ExplodingBarrelEntityType>()) {
        ExplodingBarrelPhysicsState& state = barrel.physics;
        if (state.explosionPhase == ExplodingBarrelPhysicsState::kGrowing) {
            if (state.previousExplosionPhase != ExplodingBarrelPhysicsState::kGrowing) {
                mat4x4 pose = kMat4x4Identity;
                m_core.ReadActorPose(state.barrelId, pose);
                effects.PlayAt(cZNTEventsWrapper::kExplodingBarrel, ScenePosition(pose));
                Hide(barrel.EngineEntity());
                // The blast may not grow this tick; the effect still plays only once.
                state.previousExplosionPhase = ExplodingBarrelPhysicsState::kGrowing;
            }
            // Called on every tick while the blast is growing, not only on the first.
            m_core.UpdateExplosion(state);
        } else if (state.explosionPhase == ExplodingBarrelPhysicsState::kComplete &&
                   state.previousExplosionPhase != ExplodingBarrelPhysicsState::kComplete) {
            state.previousExplosionPhase = ExplodingBarrelPhysicsState::kComplete;
            ForgetTracked(state.barrelId);
            m_core.ReleaseForceField(state.barrelId);
            m_core.ReleaseActor(state.barrelId);
            finished.push_back(barrel.Entity().shared_from_this());
        }
    }
    for (const auto& barrel : finished)
        entities.RemoveEntity(barrel);

    // Water barrels burst at state 1.
    for (WaterBarrelEntityType& barrel : entities.ActiveBodies<WaterBarrelEntityType>())
        spill(barrel, 1, cZNTEventsWrapper::kWaterBarrel, cZNTEventsWrapper::kWaterDecal);
}

uint32_t GetSurfaceMaterialName(int32_t surfaceKind)
{
    // A kind outside 1 to kPHBMaterialCount - 1, including 0 and negatives, takes kind 0's name;
    // the tests show that name is tarmac.
    const bool known = surfaceKind >= 1 && surfaceKind < kPHBMaterialCount;
    return StringHash(PHBMaterialName(known ? surfaceKind : 0));
}

void PhysXComponentSystem::RegisterSurfaceMaterials()
{
    ::RegisterSurfaceMaterials(m_core, cZNTPhysxMaterials::Get());
}

void PhysXComponentSystem::CreateHotSpotActor()
{
    m_factory.CreateHotSpotActor();
}

void PhysXComponentSystem::CreatePropActor(PropActorKind kind, uint32_t entityId, const mat4x4& transform)
{
    // A kind that matches no case creates nothing.
    switch (kind) {
    case PropActorKind::kExplodingBarrel: m_factory.CreateExplodingBarrelActor(entityId, transform); break;
    case PropActorKind::kOilBarrel: m_factory.CreateOilBarrelActor(entityId, transform); break;
    case PropActorKind::kWaterBarrel: m_factory.CreateWaterBarrelActor(entityId, transform); break;
    case PropActorKind::kTrafficCone: m_factory.CreateTrafficConeActor(entityId, transform); break;
    case PropActorKind::kTyre: m_factory.CreateTyreActor(entityId, transform); break;
    }
}

bool PhysXComponentSystem::CreateCarActor(const std::vector<uint32_t>& ids, const mat4x4& transform,
                                          const VehicleComponentData& vehicle, const float box[6])
{
    // True unless the factory returns kNoPhysXName.
    return m_factory.CreateCarActor(ids, transform, vehicle, box) != kNoPhysXName;
}
