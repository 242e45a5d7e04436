// Physics files (".nxb") from outside bytes: loaded into a physics resource with a physics
// server that has an SDK, and when loaded, the template is copied into an engine physics scene,
// stepped, removed and the resource unloaded; the materials the load made are released.

#include "engine/core/io/memory_stream.h"
#include "engine/physics/ph_actor.h"
#include "engine/physics/ph_resource.h"
#include "engine/physics/ph_scene.h"
#include "engine/physics/ph_server.h"
#include "fuzz/support/fuzz_support.h"
#include "host/physx/nx_physics.h"

#include <cstddef>
#include <cstdint>

namespace {

NxPhysicsSDK* const s_sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
NxScene* const s_defaultScene = s_sdk->createScene(NxSceneDesc());

cPHScene* ReadyScene()
{
    static cPHScene* const scene = [] {
        auto* server = new cPHServer;
        server->AddRef();
        server->SetSDK(s_sdk, s_defaultScene);
        return server->CreateScene(cString("fuzz"));
    }();
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady()) {
        return 0;
    }
    cPHScene* scene = ReadyScene();
    cFixMemoryStream stream(data, size);
    if (!stream.Open(StreamRead | StreamNoHeader)) {
        return 0;
    }
    auto* resource = new cPHResource;
    resource->AddRef();
    if (resource->Load(stream)) {
        cPHActor* copy = cPHScene::CloneObject(scene, resource->Template(), nullptr);
        scene->Simulate(1.0f / 60.0f);
        scene->FetchResults();
        if (copy != nullptr) {
            scene->RemoveObject(copy);
        }
        scene->Simulate(1.0f / 60.0f);
        scene->FetchResults();
    }
    resource->Release();
    // Templates leave their materials in the default scene.
    for (NxMaterialIndex i = 1; i <= s_defaultScene->getHighestMaterialIndex(); ++i) {
        if (NxMaterial* material = s_defaultScene->getMaterialFromIndex(i)) {
            s_defaultScene->releaseMaterial(*material);
        }
    }
    return 0;
}
