// Cooked triangle and convex meshes from outside bytes: read, and when whole, built into an
// actor and stepped once.

#include "host/physx/nx_physics.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once and reused for every input; each mesh and actor made below is released before
    // returning, so the scene starts each input empty.
    static NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
    static NxScene* scene = sdk->createScene(NxSceneDesc());
    // The same bytes are read as a convex mesh and then, whatever that gave, as a triangle mesh,
    // so one input reaches both readers.
    if (NxConvexMesh* convex = sdk->createConvexMesh(NxMemoryReadStream(data, size))) {
        NxConvexShapeDesc shape;
        shape.meshData = convex;
        NxBodyDesc body;
        NxActorDesc desc;
        desc.shapes.push_back(&shape);
        // A body with density 1 makes this a dynamic actor that the step moves.
        desc.body = &body;
        desc.density = 1.0f;
        if (NxActor* actor = scene->createActor(desc)) {
            scene->simulate(1.0f / 60.0f);
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
            scene->releaseActor(*actor);
        }
        sdk->releaseConvexMesh(*convex);
    }
    NxTriangleMesh* mesh = sdk->createTriangleMesh(NxMemoryReadStream(data, size));
    if (!mesh) {
        return 0;
    }
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    // No body is set, so this actor is static.
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    if (NxActor* actor = scene->createActor(desc)) {
        scene->simulate(1.0f / 60.0f);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        scene->releaseActor(*actor);
    }
    sdk->releaseTriangleMesh(*mesh);
    return 0;
}
