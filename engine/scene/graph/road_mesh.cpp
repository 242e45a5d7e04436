/*
 * Turns a built road strip into a scene node named "Road". It creates the node, copies the strip's
 * vertices into a new vertex buffer, wraps the buffer in one triangle-strip sub-mesh bound to the
 * road's normal and colour textures and to the road material when those are already loaded, then
 * gives the node the main window's scene and the bounds of the strip's edge points before
 * initialising it. Each helper hands back one reference, which BuildRoadNode releases after
 * passing the object on. A failed buffer or sub-mesh still yields a node, just without geometry.
 */
#include "engine/scene/graph/road_mesh.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/platform/window/window_manager.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/graph/road_strip.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/texture/texture_resource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kRoadBufferUsage = 0x1000F;
constexpr uint32_t kWriteLock = 2;
constexpr uint32_t kTriangleStrip = 5;

// A loaded resource, found by its name lower-cased with every "\" turned into "/".
cResource* FindLoaded(const cString& name)
{
    cResourceManager* manager = cResourceManager::Instance();
    // Without a resource manager nothing is found, and the matching texture or material binding
    // stays null.
    return manager != nullptr ? manager->FindResourceByPath(name) : nullptr;
}

c3DTexture* LoadedTexture(const char* base, const char* suffix)
{
    cString name(base);
    name.AppendCStr(suffix);
    cResource* resource = FindLoaded(name);
    // A resource of another class under that name gives null instead of a wrong cast.
    return resource != nullptr && resource->IsA(cTextureResource::Class())
               ? static_cast<cTextureResource*>(resource)->Texture()
               : nullptr;
}

// One reference for the caller, or null.
cObject* LoadedRoadMaterial()
{
    cResource* resource = FindLoaded(cString(kRoadMaterialPath));
    return resource != nullptr && resource->IsA(cMaterialResource::Class())
               ? static_cast<cMaterialResource*>(resource)->GetMaterial()
               : nullptr;
}

c3DScene* MainWindowScene()
{
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr;
    cObject* scene = window != nullptr ? window->Scene() : nullptr;
    return scene != nullptr && scene->IsA(c3DScene::Class()) ? static_cast<c3DScene*>(scene) : nullptr;
}

// The strip's vertices written once; one reference for the caller, or null.
c3DVertexBuffer* StripBuffer(c3DEngine& engine, const cRoadStrip& strip)
{
    c3DVertexBufferDesc desc;
    desc.usage = kRoadBufferUsage;
    desc.count = strip.vertices.Count();
    // The format comes back counted; after the descriptor takes it, the local reference is
    // released.
    if (c3DVertexFormat* format = engine.GetVertexFormat(RoadVertexFormat())) {
        desc.SetFormat(format);
        format->Release();
    }
    c3DVertexBuffer* buffer = engine.CreateVertexBuffer(desc);
    if (buffer == nullptr)
        return nullptr;
    if (uint8_t* vertices = buffer->Lock(kWriteLock, 0, 0)) {
        // The copy covers the strip's vertex count times sizeof(cRoadVertex), the same count the
        // buffer was created with.
        std::memcpy(vertices, strip.vertices.begin(), sizeof(cRoadVertex) * static_cast<size_t>(strip.vertices.Count()));
        buffer->Unlock(0);
    }
    return buffer;
}

// Set up and initialised, one reference for the caller; null when the pool is exhausted.
c3DSubMesh* StripSubMesh(c3DEngine& engine, c3DVertexBuffer* buffer, const cRoadStrip& strip, const cString& material)
{
    // Each texture name is this base plus its suffix; a texture that is not loaded binds null.
    const char* base = RoadTextureBase(material);
    c3DSubMeshDesc desc;
    desc.name = "RoadSubMesh";
    desc.topology = kTriangleStrip;
    desc.numVertices = static_cast<uint32_t>(strip.vertices.Count());
    desc.primitiveCount = static_cast<uint32_t>(strip.primitiveCount);
    desc.vertexBufferCount = 1;
    desc.vertexBuffers[0] = buffer;
    desc.bindings.PushBack({cString("Normal"), LoadedTexture(base, kRoadNormalMapSuffix)});
    desc.bindings.PushBack({cString("Diffuse"), LoadedTexture(base, kRoadColourMapSuffix)});
    desc.material = LoadedRoadMaterial();
    c3DSubMesh* subMesh = engine.CreateSubMesh(desc);
    // Once the sub-mesh is created from the descriptor, the material reference LoadedRoadMaterial
    // handed back is dropped, whether or not creation succeeded.
    if (desc.material != nullptr)
        desc.material->Release();
    return subMesh;
}

// The box of the edge points (the two trailing vertices are not drawn).
c3DLocalBox EdgeBounds(const cRoadStrip& strip)
{
    // The last two vertices are left out: for a strip of 6 vertices, the box spans indices 0 to 3.
    const int32_t edges = strip.vertices.Count() - 2;
    c3DLocalBox box{strip.vertices[0].position, strip.vertices[0].position};
    for (int32_t i = 1; i < edges; ++i) {
        const float3& p = strip.vertices[i].position;
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

}  // namespace

c3DNode* BuildRoadNode(c3DEngine& engine, const cRoadStrip& strip, const cString& material)
{
    c3DNodeDesc desc;
    desc.name = "Road";
    c3DNode* node = engine.CreateNode(desc);
    if (node == nullptr)
        return nullptr;
    // The buffer and sub-mesh are released once the node has added them; without either, the node
    // is still set up and returned.
    if (c3DVertexBuffer* buffer = StripBuffer(engine, strip)) {
        if (c3DSubMesh* subMesh = StripSubMesh(engine, buffer, strip, material)) {
            node->AddSubMesh(subMesh);
            subMesh->Release();
        }
        buffer->Release();
    }
    // The scene is null when there is no main window or its scene is not a 3D scene.
    node->SetScene(MainWindowScene());
    node->SetLocalAABBox(EdgeBounds(strip));
    node->MarkDirty(k3DNodeFlagsChanged);
    node->Init();
    return node;
}
