#pragma once
// c3DBatchedGeometry: a node that draws detail objects (grass, small plants) placed over
// terrain with hardware instancing. Its data is a flat tree of regions (boxes, region 0 the
// root), each a run of instances in the instance buffer of its template sub-mesh's second
// vertex stream. That buffer holds five (four without the dual root) consecutive copies of the
// whole instance set.
//
// A geometry read from a file is a template (regions rebuilt from the five region arrays, which
// exist only while saving and loading; not ready); the one placed in a scene is its copy (ready).
// Whoever places it sets the build switch before Init; Init of a ready, switched-on geometry
// then replaces its template sub-mesh by one instanced sub-mesh per region and pass,
// "detObjSM_<region>_<pass>" (passes 0-3, each a copy of the instance set), and with the dual
// root one more per region, "detObjSM_Dual_<region>", on the fifth copy. The twin is a
// cRIBatchedGeometry. Main thread only.

#include "engine/core/containers/array.h"
#include "engine/render/batched/batched_geometry_region.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/scene/node/three_d_node.h"

#include <cstdint>

class c3DBatchedGeometry : public c3DNode {
    BRISOLT_CLASS(c3DBatchedGeometry, c3DNode);

public:
    static constexpr int32_t kPasses = 4;

    static void DeclareProperties(cClassRecord& record);

    // Queues the twin's destruction.
    ~c3DBatchedGeometry() override;

    // Makes the render cell, queues the twin's creation and clears ready.
    void SetupProperties(int flag) override;
    // Builds the region sub-meshes when ready and switched on, then the node's Init.
    void Init() override;
    // Saving fills the five region arrays from the regions; they are emptied afterwards.
    void OnSave(bool begin, cObjectSaver* saver) override;
    // Rebuilds as many regions as the shortest of the five arrays holds, then empties them.
    void OnLoad(bool begin, cObjectLoader* loader) override;
    // The node's copy notification; a finished copy takes the source's regions and is ready.
    void OnCopy(bool begin, const cObject* source) override;

    virtual void SetBuildSwitch(bool on) { m_enabled = on; }
    virtual void SetDualRoot(bool on) { m_dualRoot = on; }
    // Stores the scale and sends it to the twin.
    virtual void SetGlobalScale(float scale);

    bool BuildSwitch() const { return m_enabled; }
    bool DualRoot() const { return m_dualRoot; }
    bool Ready() const { return m_ready; }
    float GlobalScale() const { return m_globalScale; }
    const cArray<c3DBatchedGeometryRegion>& Regions() const { return m_regions; }
    void SetRegions(const cArray<c3DBatchedGeometryRegion>& regions) { m_regions = regions; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    void BuildRegionSubMeshes();
    // The region sub-mesh drawing `instances` instances of the template from `instanceOffset`
    // bytes into its instance stream; appended to the node's sub-meshes.
    void AddRegionSubMesh(const cString& name, const c3DSubMesh& source, uint32_t instances, uint32_t instanceOffset);
    void SendSubMeshes();
    void ClearRegionArrays();

    cArray<c3DBatchedGeometryRegion> m_regions;
    cArray<int32_t> m_nextIndices;
    cArray<float3> m_minCorners;
    cArray<float3> m_maxCorners;
    cArray<int32_t> m_offsets;
    cArray<int32_t> m_sizes;
    cArray<cString> m_usedAtlasTextures;
    cArray<float4> m_atlasUVs;
    cArray<float4> m_atlasTopUVs;
    bool m_ready = false;
    bool m_enabled = false;
    bool m_dualRoot = false;
    float m_globalScale = 1.0f;
    cArray<uint32_t> m_heightValues;
    cRIHandleCell* m_cell = nullptr;
};
