/*
 * Creates, configures and releases the one physics SDK and scene, and keeps the name-keyed
 * registries of materials, tyre functions, collision groups and wheel records. The constructor
 * builds the groups masks and message lists, then Init frees anything that exists, makes the SDK
 * and the scene with its filter and default material, registers the default collision group and
 * installs the reports. Teardown runs the other way: registries and actors go through ReleaseAll
 * while the scene still exists, and then ReleaseSdk frees the scene and the SDK.
 */
#include "game/physics/core/physx_core.h"

#include "game/physics/messages/physics_messages.h"
#include "game/states/race_messages.h"

#include <cstdio>
#include <cstdlib>

// The debug file name and line are ignored; every request goes to the C heap.
void* PhysXAllocator::mallocDEBUG(size_t size, const char*, int) { return std::malloc(size); }
void* PhysXAllocator::malloc(size_t size) { return std::malloc(size); }
void* PhysXAllocator::realloc(void* memory, size_t size) { return std::realloc(memory, size); }
void PhysXAllocator::free(void* memory) { std::free(memory); }

namespace {

// Only the word that holds the bit is written. For example, bit 8 sets bits0 to 1u << 8, and bit
// 32 sets bits1 to 1.
NxGroupsMask MaskWithBit(int bit)
{
    NxGroupsMask mask;
    NxU32* words[4] = {&mask.bits0, &mask.bits1, &mask.bits2, &mask.bits3};
    *words[bit / 32] = 1u << (bit % 32);
    return mask;
}

// The pending lists the core's messages go to, made before the first post.
void CreateMessageLists()
{
    GetHealthChangeMessageQueue();
    GetWaterBarrelChangeMessageQueue();
    GetOilBarrelChangeMessageQueue();
    GetExplodingBarrelChangeMessageQueue();
    GetRumbleMessageQueue();
    GetCarExplosionDamageMessageQueue();
    GetCarForceMessageQueue();
    GetWheelMaterialChangeMessageQueue();
    GetHotSpotPositionMessageQueue();
    GetHotSpotGraphicPositionMessageQueue();
}

// Drops the pending messages of the physics' own lists.
void ClearMessageLists()
{
    // Car forces are dropped through their own call; the rumble and hot-spot lists are not cleared
    // here.
    DropCarForceMessages();
    GetWheelMaterialChangeMessageQueue().clear();
    GetHealthChangeMessageQueue().clear();
    GetWaterBarrelChangeMessageQueue().clear();
    GetOilBarrelChangeMessageQueue().clear();
    GetExplodingBarrelChangeMessageQueue().clear();
    GetCarExplosionDamageMessageQueue().clear();
}

}  // namespace

PhysXCore::PhysXCore() : m_debugTransform(std::make_shared<mat4x4>(kMat4x4Identity))
{
    // Under the scene filter, the all-bits mask shares a bit with any non-zero mask, so it meets
    // every shape.
    m_groupsMasks[kAllBits] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // Index i gets bit (i - kBit0) * 4, so kBit0 gets 0 and kBit32 (i = 9) gets 32, the lowest bit
    // of bits1.
    for (int i = kBit0; i <= kBit32; ++i)
        m_groupsMasks[i] = MaskWithBit((i - kBit0) * 4);
    // A failed Init is not reported here; callers check HasScene.
    CreateMessageLists();
    Init();
    m_carTuning = {2.4f, 0.8f, 0.4f};
}

PhysXCore::~PhysXCore()
{
    // Pending messages go first, then the registries and actors while the scene is still alive,
    // and the SDK last.
    ClearMessageLists();
    // The default material belongs to the scene, so only the pointer is cleared here.
    m_defaultMaterial = nullptr;
    ReleaseAll();
    if (m_sdk)
        ReleaseSdk();
}

bool PhysXCore::Init()
{
    // ReleaseAll has to run while the old scene exists, because materials are released through it.
    ReleaseAll();
    if (m_sdk)
        ReleaseSdk();

    NxPhysicsSDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwPageMax = 256;
    desc.hwConvexMax = 2048;
    desc.cookerThreadMask = 0;
    desc.flags = 3;
    desc.gpuHeapSize = 32;
    desc.meshCacheSize = 0xFFFFFFFFu;
    NxSDKCreateError error = NXCE_NO_ERROR;
    // On failure, m_sdk stays null and `error` holds the SDK's creation code, which is printed
    // below.
    m_sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &m_allocator, &m_outputStream, desc, &error, kApplicationGuid);
    if (!m_sdk) {
        std::fprintf(stderr, "PhysXCore: the physics SDK could not be created (error %d); no race can run\n", int(error));
        return false;
    }
    m_sdk->setParameter(NX_SKIN_WIDTH, 0.025f);
    m_sdk->setParameter(NX_IMPROVED_SPRING_SOLVER, 1.0f);
    InitScene();
    if (!m_scene) {
        std::fprintf(stderr, "PhysXCore: the physics scene could not be created; no race can run\n");
        return false;
    }
    // ReleaseAll has just emptied the registry, so the default group gets index 0.
    RegisterCollisionGroup(kDefaultCollisionGroup);
    m_scene->setUserTriggerReport(&m_triggerReport);
    m_scene->setUserContactReport(&m_contactReport);
    return true;
}

void PhysXCore::InitScene()
{
    // This is static so that the pointer in desc.maxBounds stays valid. The scene spans 300 by 300
    // units across and runs from y = -10 to 30.
    static const NxBounds3 kBounds = {{-150.0f, -10.0f, -150.0f}, {150.0f, 30.0f, 150.0f}};
    NxSceneDesc desc;
    desc.gravity = {0.0f, -9.8f, 0.0f};
    desc.maxBounds = &kBounds;
    desc.simType = m_sdk->getHWVersion() != NX_HW_VERSION_NONE ? NX_SIMULATION_HW : NX_SIMULATION_SW;
    desc.groundPlane = false;
    desc.boundsPlanes = true;
    // Simulation runs on the SDK's worker thread, which ReleaseSdk shuts down before it releases
    // the scene.
    desc.flags |= NX_SF_SIMULATE_SEPARATE_THREAD;
    desc.upAxis = 1;
    desc.subdivisionLevel = 8;
    desc.staticStructure = NX_PRUNING_STATIC_AABB_TREE;
    desc.dynamicStructure = NX_PRUNING_QUADTREE;
    desc.dynamicTreeRebuildRateHint = 100;
    desc.bpType = NX_BP_TYPE_SAP_SINGLE;
    desc.nbGridCellsX = 8;
    desc.nbGridCellsY = 8;
    m_scene = m_sdk->createScene(desc);
    if (!m_scene)
        return;

    // With both constants zero, the OR steps leave each mask unchanged, and AND compared with true
    // lets a pair collide only when their masks share a set bit. For example, kBit4 against
    // kAllBits collides, while kBit4 against kBit8 does not.
    m_scene->setFilterOps(NX_FILTEROP_OR, NX_FILTEROP_OR, NX_FILTEROP_AND);
    m_scene->setFilterBool(true);
    m_scene->setFilterConstant0(NxGroupsMask());
    m_scene->setFilterConstant1(NxGroupsMask());
    // Steps are fixed at 1/60 s, with at most one substep per simulate call.
    m_scene->setTiming(kStepLength, 1, NX_TIMESTEP_FIXED);

    // Index 0 is the scene's default material, which FindMaterialIndex falls back to; when it is
    // present, it is reloaded with these values.
    m_defaultMaterial = m_scene->getMaterialFromIndex(0);
    if (m_defaultMaterial) {
        NxMaterialDesc material;
        material.dynamicFriction = 0.5f;
        material.staticFriction = 1.0f;
        material.restitution = 0.4f;
        material.dirOfAnisotropy = {1.0f, 0.0f, 0.0f};
        material.flags = NX_MF_DISABLE_FRICTION;
        m_defaultMaterial->loadFromDesc(material);
    }
}

void PhysXCore::ReleaseSdk()
{
    if (m_scene) {
        m_scene->shutdownWorkerThreads();
        m_sdk->releaseScene(*m_scene);
        m_scene = nullptr;
        m_defaultMaterial = nullptr;
    }
    if (m_sdk) {
        m_sdk->release();
        m_sdk = nullptr;
    }
}

void PhysXCore::ReleaseAll()
{
    // The registries are emptied before ReleaseActors. Only the car-force and wheel-material
    // message lists are emptied here.
    ReleaseForceFieldParts();
    m_collisionGroups.clear();
    ReleaseMaterials();
    m_actorShapes.clear();
    m_actorShapeOwners.clear();
    m_wheelRecords.clear();
    ReleaseTyreFunctions();
    m_bodyDescriptors.clear();
    ReleaseActors();
    DropCarForceMessages();
    GetWheelMaterialChangeMessageQueue().clear();
}

void PhysXCore::AddMaterial(const PhysXMaterialRecord& record)
{
    // The first record of a name wins. Without a scene nothing is stored, so the same record can
    // be added again once a scene exists.
    if (m_materials.count(record.name) || !m_scene)
        return;
    NxMaterialDesc desc;
    desc.dynamicFriction = record.dynamicFriction;
    desc.staticFriction = record.staticFriction;
    desc.restitution = record.restitution;
    desc.dynamicFrictionV = record.anisotropicDynamicFriction;
    desc.staticFrictionV = record.anisotropicStaticFriction;
    desc.dirOfAnisotropy = record.directionOfAnisotropy;
    desc.flags = (record.anisotropic ? NX_MF_ANISOTROPIC : 0u) | (record.disableFriction ? NX_MF_DISABLE_FRICTION : 0u);
    desc.frictionCombineMode = NxCombineMode(record.frictionCombineMode);
    desc.restitutionCombineMode = NxCombineMode(record.restitutionCombineMode);
    if (NxMaterial* material = m_scene->createMaterial(desc))
        m_materials.emplace(record.name, material);
}

void PhysXCore::RemoveMaterial(PhysXNameId name)
{
    const auto found = m_materials.find(name);
    if (found == m_materials.end())
        return;
    // The entry is erased even when there is no scene to release the material through.
    if (m_scene && found->second)
        m_scene->releaseMaterial(*found->second);
    m_materials.erase(found);
}

void PhysXCore::ReleaseMaterials()
{
    if (m_scene) {
        for (auto& [name, material] : m_materials)
            if (material)
                m_scene->releaseMaterial(*material);
    }
    m_materials.clear();
}

uint16_t PhysXCore::FindMaterialIndex(PhysXNameId name) const
{
    // The empty name, an unknown name or a null entry all give 0, the default material.
    if (name == kNoPhysXName)
        return 0;
    const auto found = m_materials.find(name);
    return found != m_materials.end() && found->second ? found->second->getMaterialIndex() : 0;
}

PhysXNameId PhysXCore::MaterialNameFromIndex(uint16_t index) const
{
    // This index is checked before 0; any other index is found by a linear scan.
    if (index == kNoPhysXMaterialIndex)
        return kUnknownPhysxMaterialId;
    if (index == 0)
        return kPhysxDefaultMaterialId;
    for (const auto& [name, material] : m_materials)
        if (material && material->getMaterialIndex() == index)
            return name;
    return kUnknownPhysxMaterialId;
}

void PhysXCore::AddTyreFunction(const PhysXTyreFunctionRecord& record)
{
    // The first record wins. The descriptor lives on the heap, so the pointer FindTyreFunction
    // returns stays valid until ReleaseTyreFunctions.
    if (m_tyreFunctions.count(record.name))
        return;
    auto desc = std::make_unique<NxTireFunctionDesc>();
    desc->extremumSlip = record.extremumSlip;
    desc->extremumValue = record.extremumValue;
    desc->asymptoteSlip = record.asymptoteSlip;
    desc->asymptoteValue = record.asymptoteValue;
    desc->stiffnessFactor = record.stiffnessFactor;
    m_tyreFunctions.emplace(record.name, std::move(desc));
}

const NxTireFunctionDesc* PhysXCore::FindTyreFunction(PhysXNameId name) const
{
    return FindNamed(m_tyreFunctions, name);
}

void PhysXCore::ReleaseTyreFunctions() { m_tyreFunctions.clear(); }

uint16_t PhysXCore::RegisterCollisionGroup(PhysXNameId name)
{
    const auto found = m_collisionGroups.find(name);
    if (found != m_collisionGroups.end())
        return found->second;
    // Once 31 groups exist, a new name is not stored and gets 0, the index Init gives the default
    // group.
    if (m_collisionGroups.size() >= size_t(kMaxCollisionGroups))
        return 0;
    // The index is the map size at insertion, so groups get 0, 1, 2, ... in registration order.
    const uint16_t index = uint16_t(m_collisionGroups.size());
    m_collisionGroups.emplace(name, index);
    return index;
}

PhysXNameId PhysXCore::CollisionGroupName(uint16_t index) const
{
    for (const auto& [name, group] : m_collisionGroups)
        if (group == index)
            return name;
    return kUnknownCollisionGroupId;
}

PhysXWheelRecord& PhysXCore::GetWheelRecord(PhysXNameId wheelShapeId)
{
    // operator[] inserts an empty pointer for a new id and it is filled here, so the record keeps
    // one address until ReleaseAll clears the map.
    std::unique_ptr<PhysXWheelRecord>& record = m_wheelRecords[wheelShapeId];
    if (!record)
        record = std::make_unique<PhysXWheelRecord>();
    return *record;
}

void PhysXCore::SetActorGroupsMask(NxActor& actor, const NxGroupsMask& mask)
{
    // Only the shapes the actor has now get the mask; shapes added later keep their own.
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i)
        actor.getShapes()[i]->setGroupsMask(mask);
}
