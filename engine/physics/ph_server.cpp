/*
 * Implements the physics server: construction publishes it as the instance, and CreateScene wraps
 * a new platform scene of the given SDK in an engine scene and lists it. RemoveScene shuts a scene
 * down and takes it off the list, and the destructor removes the remaining scenes from the back.
 */
#include "engine/physics/ph_server.h"

#include "engine/core/reflection/attribute.h"
#include "engine/physics/ph_scene.h"
#include "host/physx/nx_physics.h"

BRISOLT_REGISTER_CLASS(cPHServer);

void cPHServer::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cPHServer::cPHServer()
{
    s_instance = this;
}

cPHServer::~cPHServer()
{
    while (m_scenes.Count() > 0) {
        RemoveScene(m_scenes[m_scenes.Count() - 1]);
    }
    // Cleared only if no other server has replaced this one as the instance since.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cPHServer::SetSDK(NxPhysicsSDK* sdk, NxScene* defaultScene)
{
    m_sdk = sdk;
    m_defaultScene = defaultScene;
}

cPHScene* cPHServer::CreateScene(const cString& name)
{
    if (m_sdk == nullptr) {
        return nullptr;
    }
    NxSceneDesc desc;
    desc.gravity = {0.0f, -9.81f, 0.0f};
    // Gravity of 9.81 m/s² downward along y, with active transforms enabled so the platform scene
    // reports which actors moved each step.
    desc.flags |= NX_SF_ENABLE_ACTIVETRANSFORMS;
    NxScene* platformScene = m_sdk->createScene(desc);
    if (platformScene == nullptr) {
        return nullptr;
    }
    auto* scene = new (7) cPHScene(platformScene);
    if (scene == nullptr) {
        // The platform scene is released when the engine scene cannot be made.
        m_sdk->releaseScene(*platformScene);
        return nullptr;
    }
    scene->SetName(name);
    m_scenes.PushBack(scene);
    return scene;
}

void cPHServer::RemoveScene(cPHScene* scene)
{
    scene->Shutdown();
    const int32_t index = m_scenes.IndexOf(scene);
    if (index >= 0) {
        // Swap removal: the last scene takes the removed one's place, so list order is not kept.
        RemoveSharedBySwap(m_scenes, index);
    }
}
