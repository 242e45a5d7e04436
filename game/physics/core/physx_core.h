#pragma once
// The game's physics core: the one physics SDK object and scene of the game, and the
// registries through which the game refers to every physics object by name id (materials,
// collision groups, tyre functions, body and shape descriptors, actors, force fields with
// their kernels and shape groups, wheel records). No SDK pointer leaves the core except
// through the operations below.
//
// Building (physx_core_descriptors.cpp): parts are described by records and registered; then
// CreateActor or CreateForceField gathers everything registered for one owner. The first
// registration of a name wins everywhere; descriptors stay until ReleaseAll.
// Each tick (physx_core_sync.cpp): UpdateCarPhysics per car, ApplyCarForces (the queued forces,
// network states and the hot spot, then one simulation step of 1/60 s); after the fetch the
// poses are read back. Explosions grow in physx_core_explosion.cpp. The contact and trigger
// reports (physx_reports.h) are installed on every new scene.
//
// When the SDK or its scene cannot be made the core stays without a scene: everything still
// registers what needs no scene, nothing is simulated, and HasScene() tells the race not to
// start. Operations on names that are not registered do nothing (false, null, empty id).
// Main thread only.

#include "engine/core/math/mat4x4.h"
#include "game/physics/core/physx_records.h"
#include "game/physics/core/physx_reports.h"
#include "game/physics/core/physx_wheel_record.h"
#include "host/physx/nx_physics.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct VehicleComponentData;
struct ExplodingBarrelPhysicsState;

// The SDK's heap: the C run-time heap.
class PhysXAllocator : public NxUserAllocator {
public:
    void* mallocDEBUG(size_t size, const char* fileName, int line) override;
    void* malloc(size_t size) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
};

// The SDK's messages reach nobody; assertion violations are answered "continue".
class PhysXOutputStream : public NxUserOutputStream {
public:
    void reportError(NxErrorCode, const char*, const char*, int) override {}
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

class PhysXCore {
public:
    static constexpr float kStepLength = 1.0f / 60.0f;
    static constexpr int kMaxCollisionGroups = 31;
    static constexpr const char* kApplicationGuid = "5A4E5448-0B21-4C3A-9E57-2D1F6A8C3B70";

    // Groups masks, in order: all bits; bit 0, 4, 8, ..., 28; bit 32.
    enum GroupsMask { kAllBits, kBit0, kBit4, kBit8, kBit12, kBit16, kBit20, kBit24, kBit28, kBit32, kGroupsMaskCount };

    struct CarTuning {
        float motor;
        float brake;
        float steering;
    };

    PhysXCore();
    ~PhysXCore();
    PhysXCore(const PhysXCore&) = delete;
    PhysXCore& operator=(const PhysXCore&) = delete;

    // Releases everything, then makes a new SDK and scene; false (no scene) when either fails.
    bool Init();
    void ReleaseAll();
    void ReleaseSdk();
    bool HasScene() const { return m_scene != nullptr; }
    NxScene* GetScene() const { return m_scene; }
    NxPhysicsSDK* GetSdk() const { return m_sdk; }

    // Materials.
    void AddMaterial(const PhysXMaterialRecord& record);
    void RemoveMaterial(PhysXNameId name);
    void ReleaseMaterials();
    uint16_t FindMaterialIndex(PhysXNameId name) const;
    PhysXNameId MaterialNameFromIndex(uint16_t index) const;

    // Tyre functions.
    void AddTyreFunction(const PhysXTyreFunctionRecord& record);
    const NxTireFunctionDesc* FindTyreFunction(PhysXNameId name) const;
    void ReleaseTyreFunctions();

    // Collision groups: dense indices 0..30 in order of first registration; a name past the
    // 31st is not stored and gets 0.
    uint16_t RegisterCollisionGroup(PhysXNameId name);
    PhysXNameId CollisionGroupName(uint16_t index) const;
    size_t CollisionGroupCount() const { return m_collisionGroups.size(); }

    PhysXWheelRecord& GetWheelRecord(PhysXNameId wheelShapeId);
    void SetActorGroupsMask(NxActor& actor, const NxGroupsMask& mask);
    const NxGroupsMask& GetGroupsMask(GroupsMask which) const { return m_groupsMasks[which]; }
    const CarTuning& GetCarTuning() const { return m_carTuning; }

    // Descriptors, actors and force fields (physx_core_descriptors.cpp).
    void AddBodyDescriptor(const PhysXBodyRecord& record);
    const NxBodyDesc* FindBodyDescriptor(PhysXNameId body) const;
    void AddCapsuleShapeDescriptor(const PhysXShapeRecord& record, const PhysXCapsuleSize& size);
    void AddSphereShapeDescriptor(const PhysXShapeRecord& record, const PhysXSphereSize& size);
    void AddWheelShapeDescriptor(const PhysXWheelShapeRecord& wheel, const PhysXShapeRecord& record);
    // From the cooked mesh bytes; nothing when they do not hold a whole mesh.
    void AddMeshShapeDescriptor(PhysXNameId shapeId, const PhysXShapeRecord& record, const uint8_t* bytes, size_t size);
    bool HasActorShapeDescriptor(PhysXNameId shape) const { return m_actorShapes.count(shape) != 0; }
    bool HasIncludeShapeDescriptor(PhysXNameId shape) const { return m_includeShapes.count(shape) != 0; }
    bool HasExcludeShapeDescriptor(PhysXNameId shape) const { return m_excludeShapes.count(shape) != 0; }
    // The registered actor id, or the empty id when nothing was made.
    PhysXNameId CreateActor(const PhysXActorRecord& record, const mat4x4& transform);
    NxActor* FindActor(PhysXNameId actor) const;
    NxShape* FindActorShape(PhysXNameId actor, PhysXNameId shape) const;
    void ReleaseActorShape(PhysXNameId actor, PhysXNameId shape);
    void ReleaseActor(PhysXNameId actor);
    void ReleaseActors();
    void CreateLinearKernel(const PhysXLinearKernelRecord& record);
    NxForceFieldLinearKernel* FindLinearKernel(PhysXNameId kernel) const;
    void CreateForceField(const PhysXForceFieldRecord& record);
    NxForceField* FindForceField(PhysXNameId field) const;
    NxForceFieldShapeGroup* FindForceFieldShapeGroup(PhysXNameId field) const;
    void ReleaseForceField(PhysXNameId field);
    void SetForceFieldGroupsMask(PhysXNameId field);

    // One tick (physx_core_sync.cpp).
    bool ApplyCarForces(float stepLength, float gameTime);
    void UpdateCarPhysics(PhysXNameId carActor, VehicleComponentData& vehicle);
    // Writes the actor's pose into `matrix`; true when it changed. False for an unknown actor.
    bool ReadActorPose(PhysXNameId actor, mat4x4& matrix);
    // The wheel's pose with suspension, steering and rolling; false for an unknown wheel.
    bool UpdateWheelPose(PhysXNameId actor, float dt, PhysXNameId wheel, mat4x4& out);
    // False when the wheel is unknown or touches nothing; `surfaceName` is written only when
    // it is non-zero on entry.
    bool GetWheelContact(PhysXNameId actor, PhysXNameId wheel, mat4x4& matrix, float& slip, PhysXNameId& surfaceName,
                         bool& surfaceChanged, float& suspensionPosition);
    float GetStepLength() const { return m_stepLength; }
    float GetGameTime() const { return m_gameTime; }

    // One growth step of a barrel's explosion (physx_core_explosion.cpp).
    void UpdateExplosion(ExplodingBarrelPhysicsState& state);
    const std::shared_ptr<mat4x4>& GetDebugTransform() const { return m_debugTransform; }

private:
    struct ActorEntry {
        NxActor* actor = nullptr;
        std::map<PhysXNameId, NxShape*> shapes;
    };
    template <class Desc>
    struct OwnedDescriptor {
        PhysXNameId owner;
        std::unique_ptr<Desc> desc;
    };

    void InitScene();
    void RegisterShapeDescriptor(const PhysXShapeRecord& record, std::unique_ptr<NxShapeDesc> desc);
    void AddActorShapeDescriptor(PhysXNameId shapeId, PhysXNameId owner, std::unique_ptr<NxShapeDesc> desc);
    void FillShapeDescriptor(const PhysXShapeRecord& record, NxShapeDesc& desc);
    void RegisterForceFieldShape(const PhysXShapeRecord& record, std::unique_ptr<NxForceFieldShapeDesc> desc);
    NxForceFieldShapeGroup* ExcludeGroupFor(PhysXNameId field, NxActor* actor);
    void ReleaseForceFieldParts();
    void ApplyQueuedCarForces();
    void ApplyNetworkAccelerations();
    void ApplyNetworkStates();
    void MoveHotSpots();

    float m_stepLength = 0.0f;
    float m_gameTime = 0.0f;
    std::map<PhysXNameId, NxMaterial*> m_materials;
    std::unordered_map<PhysXNameId, OwnedDescriptor<NxShapeDesc>> m_actorShapes;
    std::unordered_map<PhysXNameId, std::vector<PhysXNameId>> m_actorShapeOwners;   // owner: its shapes, by id
    std::map<PhysXNameId, OwnedDescriptor<NxForceFieldShapeDesc>> m_includeShapes;
    std::map<PhysXNameId, OwnedDescriptor<NxForceFieldShapeDesc>> m_excludeShapes;
    std::map<PhysXNameId, uint16_t> m_collisionGroups;
    std::map<PhysXNameId, std::unique_ptr<NxTireFunctionDesc>> m_tyreFunctions;
    std::unordered_map<PhysXNameId, std::unique_ptr<NxBodyDesc>> m_bodyDescriptors;
    std::unordered_map<PhysXNameId, ActorEntry> m_actors;
    std::map<PhysXNameId, std::unique_ptr<PhysXWheelRecord>> m_wheelRecords;
    std::map<PhysXNameId, NxForceField*> m_forceFields;
    std::map<PhysXNameId, NxForceFieldLinearKernel*> m_linearKernels;
    std::map<PhysXNameId, NxForceFieldShapeGroup*> m_shapeGroups;
    PhysXOutputStream m_outputStream;
    PhysXAllocator m_allocator;
    PhysXContactReport m_contactReport{*this};
    PhysXTriggerReport m_triggerReport{*this};
    CarTuning m_carTuning = {1.0f, 1.0f, 1.0f};
    NxGroupsMask m_groupsMasks[kGroupsMaskCount];
    std::shared_ptr<mat4x4> m_debugTransform;
    mat4x4 m_poseBuffer = kMat4x4Identity;   // overwritten by each ReadActorPose

    NxPhysicsSDK* m_sdk = nullptr;
    NxScene* m_scene = nullptr;
    NxMaterial* m_defaultMaterial = nullptr;
};
