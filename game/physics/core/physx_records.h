#pragma once
// Plain records that describe the parts of physics objects before the core builds them. All
// names are name ids (0: none); vectors are three floats, rotations 3x3 in rows.

#include "game/physics/core/physx_names.h"
#include "host/physx/nx_foundation.h"

#include <cfloat>
#include <cstdint>

// A surface material.
struct PhysXMaterialRecord {
    PhysXNameId name = kNoPhysXName;
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float anisotropicDynamicFriction = 0.0f;
    float anisotropicStaticFriction = 0.0f;
    NxVec3 directionOfAnisotropy;
    uint8_t anisotropic = 0;
    uint8_t disableFriction = 0;
    uint32_t frictionCombineMode = 0;
    uint32_t restitutionCombineMode = 0;
};

// A tyre curve (see NxTireFunctionDesc).
struct PhysXTyreFunctionRecord {
    PhysXNameId name = kNoPhysXName;
    float extremumSlip = 0.0f;
    float extremumValue = 0.0f;
    float asymptoteSlip = 0.0f;
    float asymptoteValue = 0.0f;
    float stiffnessFactor = 0.0f;
};

struct PhysXBodyRecord {
    PhysXNameId bodyId = kNoPhysXName;
    float mass = 0.0f;              // kinematic bodies only
    NxVec3 centreOfMass;            // actor frame; moved to the actor after creation
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    float wakeUpCounter = 0.4f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;   // -1: the SDK default
    float ccdMotionThreshold = 0.0f;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    uint32_t solverIterationCount = 4;
    float sleepEnergyThreshold = -1.0f;
    float sleepDamping = 0.0f;
    float contactReportThreshold = FLT_MAX;
    uint32_t bodyFlags = 0;
};

enum PhysXShapeKind : uint32_t {
    kActorShape = 0,
    kForceFieldIncludeShape = 1,
    kForceFieldExcludeShape = 2,
};

struct PhysXShapeRecord {
    PhysXNameId shapeId = kNoPhysXName;   // also the shape's name inside its actor
    PhysXNameId ownerId = kNoPhysXName;   // actor (kind 0) or force field (kinds 1, 2)
    PhysXNameId materialId = kNoPhysXName;
    PhysXNameId groupId = kNoPhysXName;
    uint32_t shapeFlags = 0x120008;
    NxVec3 localPosition;
    NxMat33 localRotation;
    uint32_t kind = kActorShape;
    float skinWidth = -1.0f;   // negative: the SDK default
};

// Size records; one naming another shape than its shape record adds nothing.
struct PhysXCapsuleSize {
    PhysXNameId shapeId = kNoPhysXName;
    float height = 0.0f;   // cylinder part, along the local Y axis
    float radius = 0.0f;
};
struct PhysXSphereSize {
    PhysXNameId shapeId = kNoPhysXName;
    float radius = 0.0f;
};

struct PhysXWheelShapeRecord {
    PhysXNameId shapeId = kNoPhysXName;
    float radius = 0.0f;
    uint8_t steered = 0;
    uint8_t driven = 0;
    uint8_t braked = 0;
    float suspensionFactor = 0.0f;   // x 0.4 = suspension travel
    float springFactor = 0.0f;       // x 1500 = suspension spring
    float damperFactor = 0.0f;       // x 60 = suspension damper
    float unusedFactors[2] = {};
    PhysXNameId lateralTyreFunction = kNoPhysXName;
    PhysXNameId longitudinalTyreFunction = kNoPhysXName;
};

struct PhysXActorRecord {
    PhysXNameId actorId = kNoPhysXName;
    PhysXNameId bodyId = kNoPhysXName;   // 0: no body
    PhysXNameId groupId = kNoPhysXName;
    uint8_t isStatic = 0;                // 1: no body even if one is named
    float density = 0.0f;
    uint16_t dominanceGroup = 0;
    uint8_t setInertia = 0;              // 1: the inertia is applied after creation
    NxVec3 inertia;                      // mass-space inertia tensor
};

struct PhysXLinearKernelRecord {
    PhysXNameId kernelId = kNoPhysXName;
    NxVec3 constant;
    NxMat33 positionMultiplier = NxMat33::zero();
    NxMat33 velocityMultiplier = NxMat33::zero();
    NxVec3 velocityTarget;
    NxVec3 linearFalloff;
    NxVec3 quadraticFalloff;
    NxVec3 noise;
    float torusRadius = 1.0f;
};

struct PhysXForceFieldRecord {
    PhysXNameId forceFieldId = kNoPhysXName;
    PhysXNameId kernelId = kNoPhysXName;
    PhysXNameId actorId = kNoPhysXName;   // 0: none
    PhysXNameId groupId = kNoPhysXName;
    uint32_t coordinates = 0;   // 1 spherical, 2 cylindrical, 3 toroidal, else Cartesian
};
