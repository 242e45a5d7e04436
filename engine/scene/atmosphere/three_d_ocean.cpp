/*
 * Builds the scene side of the ocean and links it to its render twin. The constructor makes a node
 * that holds one sub-mesh, and that sub-mesh draws a four-vertex quad buffer with the ocean
 * material. Create rejects an ocean left without that sub-mesh. It then calls SetupProperties,
 * which allocates the handle cell and queues the twin's creation, before Init, which queues the
 * link from the twin to the node's twin. The destructor queues the twin's release before dropping
 * the node.
 */
#include "engine/scene/atmosphere/three_d_ocean.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/made_object.h"
#include "engine/render/commands/atmosphere_commands.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/submesh/sub_mesh_links.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DOcean);

namespace {

constexpr uint32_t kTriangleStrip = 5;
constexpr uint32_t kFloat3 = 3;
constexpr uint32_t kPosition = 1;
constexpr uint32_t kSharedDynamicUsage = 9;
constexpr int32_t kQuadVertices = 4;

// Set up and given its description; the ocean's Init initialises it.
c3DNode* MakeOceanNode()
{
    c3DNodeDesc desc;
    desc.type = 0;
    desc.name = "OceanNode";
    desc.subMeshCapacity = 1;
    return c3DNode::Create(desc);
}

// Four positions that the render twin rewrites on every scene draw; nothing is written here.
// One reference for the caller; null when the pool is exhausted.
c3DVertexBuffer* MakeQuadBuffer()
{
    c3DVertexFormatDesc format;
    format.AddElement(kFloat3, kPosition);
    c3DVertexBufferDesc desc;
    desc.usage = kSharedDynamicUsage;
    desc.count = kQuadVertices;
    // The reference returned by Shared is dropped once the description has been given the format;
    // when Shared yields null, the buffer is made with no format set.
    if (c3DVertexFormat* shared = c3DVertexFormat::Shared(format)) {
        desc.SetFormat(shared);
        shared->Release();
    }
    return MakeInitialised<c3DVertexBuffer>(5, desc);
}

// Set up and initialised, drawing the quad buffer (when there is one) with the ocean material;
// one reference for the caller.
c3DSubMesh* MakeOceanSubMesh(c3DVertexBuffer* quad)
{
    c3DSubMeshDesc desc;
    desc.name = "OceanSubMesh";
    desc.topology = kTriangleStrip;
    desc.numVertices = kQuadVertices;
    // A strip of 4 vertices makes 4 - 2 = 2 triangles.
    desc.primitiveCount = 2;
    // Without a quad the sub-mesh is still made, listing no vertex buffer.
    desc.vertexBufferCount = quad != nullptr ? 1 : 0;
    desc.vertexBuffers[0] = quad;
    desc.material = SubMeshLinks().materialByName(cString(c3DOcean::kMaterialPath));
    c3DSubMesh* subMesh = c3DSubMesh::Create(desc);
    // The reference from materialByName is dropped after Create; the material is null when none is
    // found by that path.
    if (desc.material != nullptr)
        desc.material->Release();
    return subMesh;
}

}  // namespace

c3DOcean::c3DOcean()
{
    m_node = MakeOceanNode();
    // With no node the constructor stops here, and Create sees the null node and releases the
    // ocean.
    if (m_node == nullptr)
        return;
    c3DVertexBuffer* quad = MakeQuadBuffer();
    if (c3DSubMesh* subMesh = MakeOceanSubMesh(quad)) {
        m_node->AddSubMesh(subMesh);
        subMesh->Release();
    }
    // The constructor's reference to the quad is dropped after the sub-mesh has been made from it.
    if (quad != nullptr)
        quad->Release();
}

c3DOcean* c3DOcean::Create()
{
    SetCurrentPoolIndex(5);
    auto* ocean = new (5) c3DOcean();
    if (ocean == nullptr)
        return nullptr;
    ocean->AddRef();
    // An ocean whose node or sub-mesh failed is released and not returned, so later calls can rely
    // on SubMeshAt(0).
    if (ocean->m_node == nullptr || ocean->m_node->SubMeshCount() == 0) {
        ocean->Release();
        return nullptr;
    }
    // SetupProperties must come first because it allocates the cell that Init needs to queue the
    // node link.
    ocean->SetupProperties(0);
    ocean->Init();
    return ocean;
}

c3DOcean::~c3DOcean()
{
    ReleaseAtmosphereTwin(m_cell);
    if (m_node != nullptr)
        m_node->Release();
}

void c3DOcean::SetupProperties(int flag)
{
    c3DResource::SetupProperties(flag);
    // A second call keeps the existing cell and queues no second creation.
    if (m_cell != nullptr)
        return;
    m_cell = AllocateHandleCell();
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueCreateOcean(*queue, m_cell);
}

void c3DOcean::Init()
{
    c3DResource::Init();
    // The flag check keeps the node from being initialised twice.
    if (!m_node->HasFlags(kObjectInitialised))
        m_node->Init();
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueSetOceanNode(*queue, m_cell, m_node->RenderCell());
}

void c3DOcean::SetNormalMap1(c3DTexture* texture)
{
    m_node->SubMeshAt(0)->SetTexture(cString("NormalMap1"), texture);
}

void c3DOcean::SetNormalMap2(c3DTexture* texture)
{
    m_node->SubMeshAt(0)->SetTexture(cString("NormalMap2"), texture);
}
