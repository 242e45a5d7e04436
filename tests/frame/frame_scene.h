#pragma once
// What the whole-frame tests share: the servers of a headless run, the frame package mounted as
// the game mounts its packages, a scene of one triangle in front of a camera, and one frame as
// the game's render driver runs it.

#include "engine/core/resources/resource_manager.h"
#include "engine/platform/window/window_manager.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/scene/three_d_scene.h"

#include <string>
#include <vector>

// How far in front of the camera the triangle starts.
inline constexpr float kFrameMeshDistance = 10.0f;

// One triangle in front of the camera, drawn with the mesh material; the scene, its node and
// the camera are made by the 3D engine.
class cMeshScene {
public:
    explicit cMeshScene(c3DEngine& engine);
    ~cMeshScene();
    cMeshScene(const cMeshScene&) = delete;
    cMeshScene& operator=(const cMeshScene&) = delete;

    c3DScene* scene = nullptr;
    c3DVertexBuffer* vertices = nullptr;
    c3DIndexBuffer* indices = nullptr;
    c3DMaterial* material = nullptr;
    c3DNode* node = nullptr;
    c3DCamera* camera = nullptr;

private:
    static constexpr uint32_t kWriteLock = 2;

    void MakeBuffers(c3DEngine& engine);
    void MakeNode(c3DEngine& engine);
    void MakeCamera(c3DEngine& engine);
};

// The servers of the run, the thread system (and with it the visualization thread) only when
// threaded; they are made in server order whatever the order here.
std::vector<std::string> FrameServers(bool threaded);
// Loads the frame package (written by the run before its start) as the game mounts its packages.
bool MountFramePackage(cResourceManager& resources);
// One frame as the game's render driver runs it.
void RunFrame(cRC3DToRI& queue, cWindow& window, const c3DContext& context);
