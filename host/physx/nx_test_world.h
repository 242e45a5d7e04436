/*
 * NxTestWorld owns an SDK and its one scene for the life of the object. The constructor makes the
 * scene, step advances it in fixed steps and the destructor releases the SDK. ground and sphere
 * build common actors from descriptors; NxTranslation makes a pose holding only a translation.
 */
#pragma once
// Test helpers: an SDK with one scene, stepped at 60 Hz, and the actors tests build often.

#include "host/physx/nx_physics.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <vector>

class NxTestWorld {
public:
    // Tests turn times into step counts with this; for example, 0.4 s is 24 steps.
    static constexpr float kStep = 1.0f / 60.0f;

    explicit NxTestWorld(NxVec3 gravity = {0.0f, -9.8f, 0.0f})
        : sdk(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr))
    {
        NxSceneDesc desc;
        desc.gravity = gravity;
        scene = sdk->createScene(desc);
    }
    ~NxTestWorld() { sdk->release(); }
    // Copies are deleted since two objects would release the same SDK.
    NxTestWorld(const NxTestWorld&) = delete;
    NxTestWorld& operator=(const NxTestWorld&) = delete;

    void step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            scene->simulate(kStep);
            // Each simulate is paired with its fetchResults before the next one, so state read
            // between steps is settled.
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    // A static cooked square of half size 50 m at height y.
    NxActor* ground(float y = 0.0f, NxMaterialIndex material = 0, NxCollisionGroup group = 0)
    {
        const std::vector<uint8_t> bytes = CookFlatSquare(50.0f, y);
        // The mesh is read from the cooked bytes through a memory stream over the local vector.
        NxTriangleMesh* mesh = sdk->createTriangleMesh(NxMemoryReadStream(bytes.data(), bytes.size()));
        NxTriangleMeshShapeDesc shape;
        shape.meshData = mesh;
        shape.materialIndex = material;
        shape.group = group;
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        return scene->createActor(actor);
    }

    // A dynamic sphere of density 1 (or a static one).
    NxActor* sphere(NxVec3 position, float radius = 0.5f, bool dynamic = true, NxU32 shapeFlags = kNxDefaultShapeFlags,
                    NxCollisionGroup group = 0, NxMaterialIndex material = 0)
    {
        NxSphereShapeDesc shape;
        shape.radius = radius;
        shape.shapeFlags = shapeFlags;
        shape.group = group;
        shape.materialIndex = material;
        NxBodyDesc body;
        // No angular damping, so a rolling sphere keeps its spin.
        body.angularDamping = 0.0f;
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        // With dynamic false there is no body, so the actor is static.
        actor.body = dynamic ? &body : nullptr;
        actor.density = 1.0f;
        actor.globalPose.t = position;
        return scene->createActor(actor);
    }

    NxPhysicsSDK* sdk;
    NxScene* scene;
};

inline NxMat34 NxTranslation(float x, float y, float z)
{
    NxMat34 pose;
    pose.t = {x, y, z};
    return pose;
}
