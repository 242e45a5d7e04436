/*
 * Fits one ocean quad to the part of the plane y = 0 that a camera's view volume reaches, and
 * writes the ocean colour constants. VisibleWaterQuad intersects frustum edges with the plane and
 * takes the axis-aligned bounds of the crossing points. cRIOcean::Apply writes those four corners
 * into the vertex buffer it took from its node in SetNode, then sets the tint and deep colours.
 * Constant indices are looked up when the colours are set, so a shader constant server must be
 * current then. A paused world timer group or a missing node stops Apply before any write.
 */
#include "engine/render/atmosphere/ri_ocean.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/object/counted_slot.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/render/scene/ri_node.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cRIOcean);

namespace {

constexpr uint32_t kWorldTimerGroup = 2;
constexpr uint32_t kDiscardLock = 2;
// The edges of the far face, then those between the faces; the near face lies inside them.
constexpr int32_t kTestedEdges[8][2] = {{4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

int32_t FindConstant(const char* name)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    // Returns -1 without a current server, and SetConstant then skips the write.
    return server != nullptr ? server->FindOrAddConstant(cString(name), 4, 1) : -1;
}

void SetConstant(int32_t index, const float4& value)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    if (server != nullptr && index >= 0)
        server->SetGlobalValue(index, &value.x, 4);
}

}  // namespace

bool IsWorldTimerGroupPaused()
{
    const cScheduler* scheduler = cScheduler::Instance();
    const cTimerManager* group = scheduler != nullptr ? scheduler->Group(kWorldTimerGroup) : nullptr;
    return group != nullptr && group->PauseWord() != 0;
}

bool VisibleWaterQuad(const cRICamera& camera, float3 quad[4])
{
    float corners[8][3];
    camera.GetFrustumCorners(corners);
    bool found = false;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    // Only edges that strictly straddle the plane count; an edge with an endpoint exactly on y = 0
    // is skipped.
    for (const auto& edge : kTestedEdges) {
        const float* a = corners[edge[0]];
        const float* b = corners[edge[1]];
        if (!((a[1] > 0 && b[1] < 0) || (a[1] < 0 && b[1] > 0)))
            continue;
        // Orders the edge so a is below the plane and b above it, making t run from 0 at a to 1 at
        // b.
        if (b[1] < a[1])
            std::swap(a, b);
        // Example: a = (-100, -90, -100) and b = (-1, 9, -1) give t = 90 / 99, so x = z = -10.
        const float t = -a[1] / (b[1] - a[1]);
        const float x = a[0] + (b[0] - a[0]) * t;
        const float z = a[2] + (b[2] - a[2]) * t;
        // The first crossing seeds all four bounds; later crossings only widen them.
        minX = found ? std::min(minX, x) : x;
        maxX = found ? std::max(maxX, x) : x;
        minZ = found ? std::min(minZ, z) : z;
        maxZ = found ? std::max(maxZ, z) : z;
        found = true;
    }
    if (!found)
        return false;
    // Corners in strip order: the max-z row first, min x before max x in each row.
    quad[0] = {minX, 0, maxZ};
    quad[1] = {maxX, 0, maxZ};
    quad[2] = {minX, 0, minZ};
    quad[3] = {maxX, 0, minZ};
    return true;
}

cRIOcean::~cRIOcean()
{
    ReleaseCounted(m_vertexBuffer);
    ReleaseCounted(m_node);
}

void cRIOcean::SetNode(cRINode* node)
{
    // The node is replaced before the buffer is picked. A null node, or one without sub-meshes or
    // buffers, leaves m_vertexBuffer null, and Apply then skips the write.
    ReplaceCounted(m_node, node);
    cRIVertexBuffer* buffer = nullptr;
    if (node != nullptr && node->SubMeshes().Count() > 0) {
        const cRISubMesh* subMesh = node->SubMeshes()[0];
        if (subMesh != nullptr && subMesh->VertexBuffers().Count() > 0)
            buffer = subMesh->VertexBuffers()[0];
    }
    ReplaceCounted(m_vertexBuffer, buffer);
}

void cRIOcean::SetTintColor(const float4& colour)
{
    m_tintConstant = FindConstant("OceanTintColor");
    m_tintColor = colour;
}

void cRIOcean::SetDeepColor(const float4& colour)
{
    m_deepConstant = FindConstant("OceanDeepColor");
    m_deepColor = colour;
}

void cRIOcean::Apply(const cRICamera& camera)
{
    // While paused, the previous quad and the constants stay as they were.
    if (IsWorldTimerGroupPaused() || m_node == nullptr)
        return;
    float3 quad[4];
    if (!VisibleWaterQuad(camera, quad))
        return;
    if (m_vertexBuffer != nullptr) {
        // A null lock result skips the copy and Unlock, but the colours are still set.
        if (void* vertices = m_vertexBuffer->Lock(kDiscardLock, 0, 4)) {
            std::memcpy(vertices, quad, sizeof(quad));
            m_vertexBuffer->Unlock();
        }
    }
    SetConstant(m_tintConstant, m_tintColor);
    SetConstant(m_deepConstant, m_deepColor);
}
