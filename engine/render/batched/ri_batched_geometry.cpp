/*
 * Keeps the scale, dual-root flag and region copies for a batched geometry node, and writes the
 * foliage scale constant after the node's own per-object constants. The constant index is taken
 * once at construction and stays -1 without a current server.
 */
#include "engine/render/batched/ri_batched_geometry.h"

#include "engine/render/draw/object_constants.h"
#include "engine/render/shaders/shader_const_server.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIBatchedGeometry);

cRIBatchedGeometry::cRIBatchedGeometry()
{
    if (cRIShaderConstServer* server = cRIShaderConstServer::Current())
        m_scaleConstant = server->FindOrAddConstant(cString("cGlobalFoliageScale"), 1, 1);
}

void cRIBatchedGeometry::ApplyConstants(cRIShader* const programs[2], float fade)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    if (server == nullptr)
        return;
    WriteNodeConstants(*server, *this, fade, programs);
    WriteConstantAt(*server, m_scaleConstant, &m_globalScale, 1, programs);
}

void cRIBatchedGeometry::SetRegions(int32_t count, const c3DBatchedGeometryRegion* regions)
{
    // Clears first, so a zero count, a null pointer or a failed Reserve leaves no regions.
    m_regions.Clear();
    if (count <= 0 || regions == nullptr || !m_regions.Reserve(count))
        return;
    for (int32_t i = 0; i < count; ++i)
        m_regions.PushBack(regions[i]);
}
