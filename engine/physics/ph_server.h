#pragma once
// cPHServer: the server of the engine's physics layer. It holds the physics SDK, a default
// platform scene and the engine physics scenes. The program creates it with the other servers
// but gives it neither an SDK nor a default scene, so the engine physics layer stays idle at run
// time; tests give it both. Constructing it publishes it as the physics server, destroying it
// clears that and releases the scenes. Transient: the stub content holds nothing for it.
// Main thread only.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"

class NxPhysicsSDK;
class NxScene;
class cPHScene;

class cPHServer : public cStubContent {
    BRISOLT_CLASS(cPHServer, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cPHServer();
    ~cPHServer() override;

    // Null while none exists.
    static cPHServer* Instance() { return s_instance; }

    NxPhysicsSDK* SDK() const { return m_sdk; }
    NxScene* DefaultScene() const { return m_defaultScene; }
    // Neither is owned: whoever gives them releases them after the server's scenes.
    void SetSDK(NxPhysicsSDK* sdk, NxScene* defaultScene);

    // A new engine scene around a new platform scene of the SDK, listed by the server; null
    // without an SDK.
    cPHScene* CreateScene(const cString& name);
    // Shuts the scene down, takes it out of the list and drops the server's reference.
    void RemoveScene(cPHScene* scene);
    const cSPtrArray<cPHScene>& Scenes() const { return m_scenes; }

private:
    static inline cPHServer* s_instance = nullptr;

    NxPhysicsSDK* m_sdk = nullptr;
    NxScene* m_defaultScene = nullptr;
    cSPtrArray<cPHScene> m_scenes;
};
