#pragma once
// An effect server started on a 3D engine whose render queue records its journal, with a game
// camera that sees the unit cube around the origin and the named material resources. Tests that
// draw effects make one as a member and release their templates before it goes.

#include "engine/core/resources/resource_manager.h"
#include "engine/effects/effect_server.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/storage/storage_type_server.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/presets/material_resource.h"

#include <initializer_list>

class cEffectDrawEnv {
public:
    explicit cEffectDrawEnv(std::initializer_list<const char*> materials)
    {
        resources.MarkMemberOwned();
        server.MarkMemberOwned();
        target.MarkMemberOwned();
        queue->Journal().Start(true);
        engine = new c3DEngine();
        for (const char* name : materials) {
            auto* material =
                static_cast<cMaterialResource*>(cClassRecord::CreateInstance(cMaterialResource::Class(), 0));
            material->SetName(cString(name));
            material->Desc().name = name;
            resources.AddResource(material);
        }
        server.Init();
        camera = engine->CreateCamera(c3DCameraDesc{});
        target.SetGameCamera(camera);
    }
    ~cEffectDrawEnv()
    {
        target.SetGameCamera(nullptr);
        camera->Release();
        server.Shutdown();
        delete engine;
        queue->EnqueueEndOfBatch();
        queue->Drain();
        delete types;
        delete queue;
    }

    void Frame()
    {
        server.Update();
        server.UpdateVisible();
        server.FinishFrame();
    }

    cRC3DToRI* queue = new cRC3DToRI();
    cB3DStorageTypeServer* types = new cB3DStorageTypeServer();
    c3DEngine* engine = nullptr;
    c3DCamera* camera = nullptr;
    cResourceManager resources;
    cMainTarget target;
    cEffectServer server;
};
