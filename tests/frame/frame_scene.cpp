/*
 * Builds the scene that the frame tests draw, along with helpers that drive a frame and start the
 * run. cMeshScene creates, in this order, a scene, the buffers of one triangle, the mesh material
 * from the mounted package, a node that holds the triangle at kFrameMeshDistance, and an
 * orthographic camera. The package must already be mounted, since the sub-mesh takes that
 * material. The destructor releases the members in the reverse order and skips any that are null.
 * RunFrame wraps the main window's Render in the frame's opening and closing commands, and
 * FrameServers and MountFramePackage supply the servers to start and the package to load.
 */
#include "tests/frame/frame_scene.h"

#include "engine/render/commands/context_commands.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/shaders/shader_cache_resource.h"
#include "engine/scene/geometry/vertex_format.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "tests/frame/frame_package.h"

#include <cstring>

namespace {

constexpr int32_t kFramePackageId = 70;   // any id no other package of the run has

}  // namespace

cMeshScene::cMeshScene(c3DEngine& engine)
{
    scene = engine.CreateScene();
    MakeBuffers(engine);
    material = engine.GetMaterial(cString(kFrameMeshMaterial));
    MakeNode(engine);
    MakeCamera(engine);
}

cMeshScene::~cMeshScene()
{
    for (cObject* object : {static_cast<cObject*>(camera), static_cast<cObject*>(node),
                            static_cast<cObject*>(material), static_cast<cObject*>(indices),
                            static_cast<cObject*>(vertices), static_cast<cObject*>(scene)}) {
        if (object != nullptr)
            object->Release();
    }
}

void cMeshScene::MakeBuffers(c3DEngine& engine)
{
    c3DVertexFormatDesc format;
    format.AddElement(3, 1);   // three floats, position
    c3DVertexBufferDesc vertexDesc;
    c3DVertexFormat* shared = engine.GetVertexFormat(format);
    vertexDesc.SetFormat(shared);
    shared->Release();
    vertexDesc.count = 3;
    vertices = engine.CreateVertexBuffer(vertexDesc);
    const float corners[3][3] = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};
    // If Lock returns null, nothing is copied and nothing is unlocked.
    if (uint8_t* data = vertices->Lock(kWriteLock, 0, 0)) {
        std::memcpy(data, corners, sizeof corners);
        vertices->Unlock(0);
    }
    c3DIndexBufferDesc indexDesc;
    indexDesc.count = 3;
    indexDesc.indexFormat = 1;   // 16 bits
    indices = engine.CreateIndexBuffer(indexDesc);
    const uint16_t order[3] = {0, 1, 2};
    if (uint8_t* data = indices->Lock(kWriteLock, 0, 0)) {
        std::memcpy(data, order, sizeof order);
        indices->Unlock(0);
    }
}

void cMeshScene::MakeNode(c3DEngine& engine)
{
    c3DSubMeshDesc subMeshDesc;
    subMeshDesc.name = "FrameMesh";
    subMeshDesc.topology = 4;   // triangle list
    subMeshDesc.numVertices = 3;
    subMeshDesc.primitiveCount = 1;
    subMeshDesc.material = material;
    subMeshDesc.indexBuffer = indices;
    subMeshDesc.vertexBufferCount = 1;
    subMeshDesc.vertexBuffers[0] = vertices;
    c3DSubMesh* subMesh = engine.CreateSubMesh(subMeshDesc);

    c3DNodeDesc nodeDesc;
    nodeDesc.name = "FrameMeshNode";
    Mat4x3SetColumn(nodeDesc.local, 3, {0, 0, kFrameMeshDistance});
    // The box holds the triangle's corners, which span -1 to 1 in x and y and lie at z 0, padded
    // to -1 to 1 in z.
    nodeDesc.box = {{-1, -1, -1}, {1, 1, 1}};
    node = engine.CreateNode(nodeDesc);
    node->AddSubMesh(subMesh);
    // The reference from CreateSubMesh is given up here, and cMeshScene keeps no pointer to the
    // sub-mesh.
    subMesh->Release();
    // The node is placed in the scene before Init is called.
    node->SetScene(scene);
    node->Init();
}

void cMeshScene::MakeCamera(c3DEngine& engine)
{
    c3DCameraDesc cameraDesc;
    cameraDesc.name = "FrameCamera";
    // The camera sits on the z axis with +y up; the mesh is placed along +z at kFrameMeshDistance.
    cameraDesc.view = Mat4x3ViewMatrix({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    // Orthographic: x and y from -2 to 2, depth 0 to 100 along +z.
    cameraDesc.projection = {{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.01f, 0}, {0, 0, 0, 1}}};
    camera = engine.CreateCamera(cameraDesc);
}

void RunFrame(cRC3DToRI& queue, cWindow& window, const c3DContext& context)
{
    // The steps follow the frame protocol in a fixed order: wait for the render thread, set the
    // marker and context, then queue the window's draws between BeginScene and
    // UpdateFrameStats/EndScene. Only after that comes Flush, followed by the batch end.
    queue.WaitForRenderThread();
    queue.EnqueueFrameMarker();
    EnqueueSetContext(queue, context.RenderCell());
    EnqueueUpdateTime(queue);
    EnqueueBeginScene(queue);
    window.Render();
    EnqueueUpdateFrameStats(queue);
    EnqueueEndScene(queue);
    queue.Flush();
    queue.EnqueueEndOfBatch();
}

std::vector<std::string> FrameServers(bool threaded)
{
    std::vector<std::string> servers = {"cLocalSettings", "cMessageServer", "cMainTarget", "cGlobalObjectManager",
                                        "cInputManager", "cWindowManagerWin32", "cRIPlatformWDX9",
                                        "cResourceManager", "c3DHub", "cUISystem"};
    // cThreadSystem is added only for threaded runs; EffectSceneFrame passes false and then
    // asserts that the queue is single-threaded.
    if (threaded)
        servers.push_back("cThreadSystem");
    return servers;
}

bool MountFramePackage(cResourceManager& resources)
{
    // The descriptor is pushed into the manager's list and not deleted here. LoadPackage's result
    // is the only success signal of the mount.
    auto* package = new cPackageDescriptor;
    package->SetName(cString(kFramePackageName));
    package->SetPackageID(kFramePackageId);
    resources.GetPackageDescriptors().PushBack(package);
    return resources.LoadPackage(cString(kFramePackageName), kPlatformPC);
}

