#pragma once
// Physics platform stand-in: a scene, carried by one Bullet world. Synchronous and
// single-threaded: `simulate` runs exactly one step of the given length at once (force fields,
// wheels, damping, then Bullet); `fetchResults` delivers the step's contact and trigger reports
// on the caller's thread, so the callbacks may change flags, velocities and sizes. The same
// calls in the same order give bit-identical poses.

#include "host/physx/nx_actor.h"
#include "host/physx/nx_contact_report.h"
#include "host/physx/nx_deformable.h"
#include "host/physx/nx_filter.h"
#include "host/physx/nx_fluid.h"
#include "host/physx/nx_force_field.h"
#include "host/physx/nx_joint.h"
#include "host/physx/nx_scene_query.h"
#include "host/physx/nx_material.h"
#include "host/physx/nx_trigger_report.h"

#include <memory>
#include <vector>

class NxPhysicsSDK;
class NxRecorder;
struct NxSceneWorld;

enum NxSceneFlags : NxU32 {
    NX_SF_DISABLE_SSE = 1u << 0,
    NX_SF_DISABLE_COLLISIONS = 1u << 1,
    NX_SF_SIMULATE_SEPARATE_THREAD = 1u << 2,
    NX_SF_ENABLE_MULTITHREAD = 1u << 3,
    NX_SF_ENABLE_ACTIVETRANSFORMS = 1u << 4,
    NX_SF_DISABLE_SCENE_MUTEX = 1u << 10,
};

enum NxSimulationType { NX_SIMULATION_SW = 0, NX_SIMULATION_HW = 1 };
enum NxPruningStructure { NX_PRUNING_NONE, NX_PRUNING_OCTREE, NX_PRUNING_QUADTREE, NX_PRUNING_DYNAMIC_AABB_TREE, NX_PRUNING_STATIC_AABB_TREE };
enum NxBroadPhaseType { NX_BP_TYPE_SAP_SINGLE, NX_BP_TYPE_SAP_MULTI };
enum NxTimeStepMethod { NX_TIMESTEP_FIXED, NX_TIMESTEP_VARIABLE };
enum NxSimulationStatus : NxU32 { NX_RIGID_BODY_FINISHED = 1u << 0, NX_ALL_FINISHED = NX_RIGID_BODY_FINISHED };

struct NxBounds3 {
    NxVec3 min;
    NxVec3 max;
};

// Kept as given; the stand-in is never multithreaded. With maxBounds and boundsPlanes, the space
// beyond each side of the bounds is solid (six static slabs that are no actors of the scene's
// list), so that bodies leaving the bounds come to rest on their sides.
struct NxSceneDesc {
    NxVec3 gravity;
    const NxBounds3* maxBounds = nullptr;
    NxSimulationType simType = NX_SIMULATION_SW;
    bool groundPlane = false;
    bool boundsPlanes = false;
    NxU32 flags = NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_DISABLE_SCENE_MUTEX;
    NxU32 upAxis = 0;
    NxU32 subdivisionLevel = 5;
    NxPruningStructure staticStructure = NX_PRUNING_DYNAMIC_AABB_TREE;
    NxPruningStructure dynamicStructure = NX_PRUNING_NONE;
    NxU32 dynamicTreeRebuildRateHint = 100;
    NxBroadPhaseType bpType = NX_BP_TYPE_SAP_SINGLE;
    NxU32 nbGridCellsX = 0;
    NxU32 nbGridCellsY = 0;
    float maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    NxUserContactReport* userContactReport = nullptr;
    NxUserTriggerReport* userTriggerReport = nullptr;
    void* userData = nullptr;
};

struct NxActiveTransform {
    NxActor* actor;
    void* userData;
    NxMat34 actor2World;
};

class NxScene {
public:
    // Use NxPhysicsSDK::createScene.
    NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc);
    ~NxScene();
    NxScene(const NxScene&) = delete;
    NxScene& operator=(const NxScene&) = delete;

    NxPhysicsSDK& getPhysicsSDK() const { return m_sdk; }
    void setGravity(const NxVec3& gravity);
    NxVec3 getGravity() const { return m_gravity; }
    NxU32 getFlags() const { return m_desc.flags; }

    // Null when the descriptor is not one the stand-in can build (see NxActorDesc::isValid).
    NxActor* createActor(const NxActorDesc& desc);
    // Inside a report the actor stays readable until the delivery ends; later pairs mark it
    // deleted.
    void releaseActor(NxActor& actor);
    NxU32 getNbActors() const { return NxU32(m_actors.size()); }
    NxActor** getActors() { return m_actors.data(); }

    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material);
    NxU32 getNbMaterials() const;
    NxMaterialIndex getHighestMaterialIndex() const { return NxMaterialIndex(m_materials.size() - 1); }
    // Null for an index without a material.
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index) const;

    void setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool enable);
    bool getGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b) const { return m_filter.getGroupCollisionFlag(a, b); }
    void setFilterOps(NxFilterOp op0, NxFilterOp op1, NxFilterOp op2);
    void setFilterBool(bool value);
    void setFilterConstant0(const NxGroupsMask& mask);
    void setFilterConstant1(const NxGroupsMask& mask);
    void setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 flags);
    NxU32 getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const;
    void setUserContactReport(NxUserContactReport* report) { m_contactReport = report; }
    NxUserContactReport* getUserContactReport() const { return m_contactReport; }
    void setUserTriggerReport(NxUserTriggerReport* report) { m_triggerReport = report; }
    NxUserTriggerReport* getUserTriggerReport() const { return m_triggerReport; }

    NxForceFieldLinearKernel* createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc);
    void releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel);
    NxForceFieldShapeGroup* createForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc);
    void releaseForceFieldShapeGroup(NxForceFieldShapeGroup& group);
    NxForceField* createForceField(const NxForceFieldDesc& desc);
    void releaseForceField(NxForceField& field);
    NxU32 getNbForceFields() const { return NxU32(m_fields.size()); }

    // Null (reported) for an invalid descriptor and for the kinds the stand-in does not carry
    // (distance, pulley).
    NxJoint* createJoint(const NxJointDesc& desc);
    void releaseJoint(NxJoint& joint);
    NxU32 getNbJoints() const { return NxU32(m_joints.size()); }

    // Kept, not simulated (see nx_deformable.h); null (reported) for an invalid descriptor.
    NxCloth* createCloth(const NxClothDesc& desc);
    void releaseCloth(NxCloth& cloth);
    NxU32 getNbCloths() const { return NxU32(m_cloths.size()); }
    NxSoftBody* createSoftBody(const NxSoftBodyDesc& desc);
    void releaseSoftBody(NxSoftBody& softBody);
    NxU32 getNbSoftBodies() const { return NxU32(m_softBodies.size()); }

    // Null (reported) for an invalid descriptor; see nx_fluid.h for what the stand-in simulates.
    NxFluid* createFluid(const NxFluidDesc& desc);
    void releaseFluid(NxFluid& fluid);
    NxU32 getNbFluids() const { return NxU32(m_fluids.size()); }

    // Null without a report.
    NxSceneQuery* createSceneQuery(const NxSceneQueryDesc& desc);
    void releaseSceneQuery(NxSceneQuery& query);

    // Kept; every simulate call runs one step of exactly its elapsed time.
    void setTiming(float maxTimestep = 1.0f / 60.0f, NxU32 maxIter = 8, NxTimeStepMethod method = NX_TIMESTEP_FIXED);
    void getTiming(float& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const;
    void simulate(float elapsedTime);
    void flushStream() {}
    bool checkResults(NxSimulationStatus status, bool block = false) const;
    // Delivers the reports of the last step; true when a step was waiting.
    bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* errorState = nullptr);
    void shutdownWorkerThreads() {}
    // Actors the last step moved (with NX_SF_ENABLE_ACTIVETRANSFORMS).
    NxActiveTransform* getActiveTransforms(NxU32& count);

    void* userData = nullptr;

    // Used by the stand-in itself.
    NxSceneWorld& world() const { return *m_world; }
    const NxFilter& filter() const { return m_filter; }
    NxRecorder* recorder() const;
    float skinWidth() const;
    // Whether two shapes of different actors may collide (triggers and wheels never do).
    bool shapesCollide(const NxShape& a, const NxShape& b) const;
    // Whether a shape takes part in collisions at all.
    static bool shapeCollides(const NxShape& shape);
    const NxMaterialDesc& materialDesc(NxMaterialIndex index) const;
    // Material at a point of a shape: a mesh's triangle material where it has one.
    NxMaterialIndex materialAt(const NxShape& shape, int triangle) const;
    void destroyLater(std::unique_ptr<NxShape> shape);
    // A wheel joins an actor of the scene.
    void wheelCreated(NxWheelShape& wheel) { m_wheels.push_back(&wheel); }
    // A shape leaves its actor: nothing of the scene may point at it any more.
    void forgetShape(const NxShape& shape);
    NxU32 nextShapeSerial() { return m_nextShapeSerial++; }
    // Actors held by joints (they stay in the Bullet world when they sleep).
    std::vector<const NxActor*> jointedActors() const;

private:
    void collectReports(float dt);
    // Before Bullet's step: each awake actor's wheels, then its damping.
    void stepWheelsAndDamping(float dt);
    void deliverReports();
    void destroyReleased();
    void recordActiveTransforms();
    void createBoundsPlanes(const NxBounds3& bounds);
    bool isBoundsPlane(const NxActor& actor) const;
    // Frees a kernel or shape group the scene owns; every force field forgets it first.
    // Keeps a cloth or soft body made from a valid descriptor; call names the creation.
    template <typename Kept, typename Desc>
    Kept* createKept(std::vector<std::unique_ptr<Kept>>& kept, const Desc& desc, const char* call);
    template <typename Kept>
    void releaseKept(std::vector<std::unique_ptr<Kept>>& kept, Kept& object, const char* call);
    template <typename Part>
    void releaseFieldPart(std::vector<std::unique_ptr<Part>>& parts, Part& part, const char* call);

    NxPhysicsSDK& m_sdk;
    NxSceneDesc m_desc;
    NxVec3 m_gravity;
    std::unique_ptr<NxSceneWorld> m_world;
    NxFilter m_filter;
    NxU32 m_pairFlags[32][32] = {};
    NxUserContactReport* m_contactReport;
    NxUserTriggerReport* m_triggerReport;
    std::vector<std::unique_ptr<NxMaterial>> m_materials;   // by index; null for a free index
    std::vector<NxActor*> m_actors;                          // owned, in creation order
    std::vector<NxWheelShape*> m_wheels;                     // every wheel of those actors
    std::vector<std::unique_ptr<NxForceFieldLinearKernel>> m_kernels;
    std::vector<std::unique_ptr<NxForceFieldShapeGroup>> m_shapeGroups;
    std::vector<std::unique_ptr<NxForceField>> m_fields;
    std::vector<std::unique_ptr<NxJoint>> m_joints;
    std::vector<std::unique_ptr<NxSceneQuery>> m_queries;
    std::vector<std::unique_ptr<NxCloth>> m_cloths;
    std::vector<std::unique_ptr<NxSoftBody>> m_softBodies;
    std::vector<std::unique_ptr<NxFluid>> m_fluids;
    std::vector<NxActor*> m_releasedActors;                  // owned, destroyed after delivery
    std::vector<std::unique_ptr<NxShape>> m_releasedShapes;
    std::vector<NxActiveTransform> m_activeTransforms;
    std::vector<std::unique_ptr<NxActor>> m_boundsPlanes;    // empty without them
    NxU32 m_nextActorSerial = 1;
    NxU32 m_nextShapeSerial = 1;
    NxU32 m_nextJointSerial = 1;
    NxU32 m_noiseState = 0x9E3779B9u;
    bool m_stepPending = false;
    bool m_delivering = false;
};
