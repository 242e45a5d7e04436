#pragma once
// cRIBatchedGeometry: the render twin of a batched detail geometry: a render node that also
// keeps the global scale, the dual-root switch and the region records the game side sends, and
// writes "cGlobalFoliageScale" after the constants every render node gets. Its sub-meshes are
// ordinary render sub-meshes. Visualization thread only.

#include "engine/core/containers/array.h"
#include "engine/render/batched/batched_geometry_region.h"
#include "engine/render/scene/ri_node.h"

#include <cstdint>

class cRIShader;

class cRIBatchedGeometry : public cRINode {
    BRISOLT_CLASS(cRIBatchedGeometry, cRINode);

public:
    // Looks up (or adds) the global constant "cGlobalFoliageScale".
    cRIBatchedGeometry();

    // The node's per-object constants, then "cGlobalFoliageScale". `programs`: the vertex and
    // fragment program of the pass being drawn.
    void ApplyConstants(cRIShader* const programs[2], float fade);
    virtual void SetGlobalScale(float scale) { m_globalScale = scale; }
    virtual void SetDualRoot(bool on) { m_dualRoot = on; }
    // Replaces the regions by `count` copied records.
    void SetRegions(int32_t count, const c3DBatchedGeometryRegion* regions);

    float GlobalScale() const { return m_globalScale; }
    bool DualRoot() const { return m_dualRoot; }
    const cArray<c3DBatchedGeometryRegion>& Regions() const { return m_regions; }

private:
    float m_globalScale = 1.0f;
    bool m_dualRoot = false;
    cArray<c3DBatchedGeometryRegion> m_regions;
    int32_t m_scaleConstant = -1;
};
