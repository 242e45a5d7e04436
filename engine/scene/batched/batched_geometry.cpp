/*
 * Turns a placed batched-geometry node's region list into instanced sub-meshes, and keeps its
 * render-side twin in step through the current render command queue. SetupProperties allocates the
 * render cell once and queues the twin's creation. Init builds the region sub-meshes only when the
 * node is ready and switched on, and then runs the node's own Init. The five region arrays are
 * reflected properties: they are filled from m_regions at the start of a save, turned back into
 * regions at the end of a load, and emptied afterwards in both cases. Every queue command is
 * skipped when no queue is current or the cell is missing.
 */
#include "engine/scene/batched/batched_geometry.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/render/commands/batched_geometry_commands.h"
#include "engine/render/commands/node_commands.h"
#include "engine/scene/batched/default_detail_textures.h"
#include "engine/scene/submesh/sub_mesh_links.h"

#include <algorithm>
#include <string>

BRISOLT_REGISTER_CLASS(c3DBatchedGeometry);

namespace {

const cString kRegionMaterial("common/render/materials/system/detailobjectspan.mat");
constexpr uint32_t kIndexedGeometryData = 0x40000000;
constexpr uint32_t kOneInstanceDataElement = 0x80000001;
constexpr uint32_t kTriangleList = 4;

// Null when no render queue is current; callers then skip their commands, and the destructor
// releases the cell directly instead.
cRC3DToRI* Queue()
{
    return cRC3DToRI::Current();
}

// Example: the suffix "0_2" gives "detObjSM_0_2".
cString RegionSubMeshName(const std::string& suffix)
{
    return cString(("detObjSM_" + suffix).c_str());
}

// The template's own texture at `index`, replaced by the default detail texture when missing.
void BindDefaultTextureWhereMissing(c3DSubMesh& source, int32_t index)
{
    // Covers both a binding list too short to hold the index and a slot that exists but is empty.
    // Slots 0 and 1 are the ones AddRegionSubMesh binds as Diffuse and Normal.
    if (source.BindingCount() <= index || source.TextureAt(index) == nullptr)
        source.SetTextureAt(DefaultDetailTexture(index), index);
}

}  // namespace

void c3DBatchedGeometry::DeclareProperties(cClassRecord& record)
{
    using C = c3DBatchedGeometry;
    cPropertyDeclaration declare(record.Properties());
    // Of all the declared properties, only these five are turned into m_regions, by OnLoad.
    declare.Add<cPropertyS32Array>("NextIndexOnSameHierLevel", &C::m_nextIndices);
    declare.Add<cPropertyFloat3Array>("RegionMinCorners", &C::m_minCorners);
    declare.Add<cPropertyFloat3Array>("RegionMaxCorners", &C::m_maxCorners);
    declare.Add<cPropertyS32Array>("RegionOffsets", &C::m_offsets);
    declare.Add<cPropertyS32Array>("RegionSizes", &C::m_sizes);
    declare.Add<cPropertyStringArray>("UsedAtlasTextures", &C::m_usedAtlasTextures);
    declare.Add<cPropertyFloat4Array>("AtlasUVs", &C::m_atlasUVs);
    declare.Add<cPropertyFloat4Array>("AtlasTopUVs", &C::m_atlasTopUVs);
    declare.Add<cPropertyBool>("DualRoot", &C::m_dualRoot);
    declare.Add<cPropertyFloat>("GlobalScale", &C::m_globalScale);
    declare.Add<cPropertyU32Array>("HeightValues", &C::m_heightValues);
}

c3DBatchedGeometry::~c3DBatchedGeometry()
{
    // A node whose cell was never allocated has no twin to destroy.
    if (m_cell == nullptr)
        return;
    // With a queue, the destruction is queued for the render side; without one, the twin and the
    // cell are released on the spot.
    if (cRC3DToRI* queue = Queue())
        EnqueueDestroyNode(*queue, m_cell);
    else
        ReleaseTwinAndFreeCell(m_cell);
}

void c3DBatchedGeometry::SetupProperties(int flag)
{
    c3DNode::SetupProperties(flag);
    // Cleared on every setup, so a freshly set-up node is not ready; only a finished OnCopy sets
    // it again.
    m_ready = false;
    // The cell is made only once, so a repeated setup keeps the existing cell and twin.
    if (m_cell != nullptr)
        return;
    m_cell = AllocateHandleCell();
    // The twin's creation is queued with the node's address as its identity.
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueCreateBatchedGeometry(*queue, m_cell, reinterpret_cast<uintptr_t>(this));
}

void c3DBatchedGeometry::Init()
{
    // A geometry that is not ready or not switched on keeps its template sub-mesh, but the node's
    // Init runs in every case.
    if (m_ready && m_enabled)
        BuildRegionSubMeshes();
    c3DNode::Init();
}

void c3DBatchedGeometry::BuildRegionSubMeshes()
{
    cRC3DToRI* queue = Queue();
    // The scale and dual-root parameters reach the twin even when the build stops early below.
    if (queue != nullptr && m_cell != nullptr)
        EnqueueSetBatchedGeometryParams(*queue, m_globalScale, m_dualRoot, m_cell);
    c3DSubMesh* source = SubMeshCount() > 0 ? SubMeshAt(0) : nullptr;
    // Building needs a template whose second vertex buffer is the instance stream, and at least
    // one region. Otherwise the node keeps its template untouched, because this check runs before
    // anything is removed.
    if (source == nullptr || source->VertexBufferCount() < 2 || m_regions.Count() == 0)
        return;
    // The instance stride comes from the second stream's format, so every offset below is an
    // instance index times the stride, in bytes.
    const c3DVertexFormat* instanceFormat = SubMeshLinks().vertexFormat(source->VertexBufferAt(1));
    if (instanceFormat == nullptr)
        return;
    const uint32_t stride = instanceFormat->Stride();
    // The extra reference keeps the template alive after it leaves the node's SubMeshes list
    // below, while the region sub-meshes are still built from it.
    source->AddRef();
    // Defaults are bound on the template itself, before any region sub-mesh copies its bindings.
    BindDefaultTextureWhereMissing(*source, 0);
    BindDefaultTextureWhereMissing(*source, 1);
    // Removing index 0 drops the template, so afterwards the node's list holds only region
    // sub-meshes.
    if (const cProperty* subMeshes = c3DNode::Class()->Properties().FindProperty("SubMeshes"))
        subMeshes->RemoveAt(this, 0);

    // Unsigned arithmetic: offsets from authored data wrap rather than overflow.
    const uint32_t span = static_cast<uint32_t>(m_regions[0].size) * stride;
    // Pass-major order: with two regions the names run 0_0, 1_0, 0_1, 1_1 and so on. Example:
    // region offset 4 in pass 1 gives 4s + 6s = 10s.
    for (int32_t pass = 0; pass < kPasses; ++pass) {
        for (int32_t i = 0; i < m_regions.Count(); ++i) {
            const c3DBatchedGeometryRegion& region = m_regions[i];
            AddRegionSubMesh(RegionSubMeshName(std::to_string(i) + "_" + std::to_string(pass)), *source,
                             static_cast<uint32_t>(region.size),
                             static_cast<uint32_t>(region.offset) * stride + static_cast<uint32_t>(pass) * span);
        }
    }
    // Dual-root sub-meshes read the copy after the kPasses spans. Example: region offset 4 gives
    // 4s + 4 * 6s.
    if (m_dualRoot) {
        for (int32_t i = 0; i < m_regions.Count(); ++i) {
            const c3DBatchedGeometryRegion& region = m_regions[i];
            AddRegionSubMesh(RegionSubMeshName("Dual_" + std::to_string(i)), *source,
                             static_cast<uint32_t>(region.size),
                             static_cast<uint32_t>(region.offset) * stride + kPasses * span);
        }
    }
    // The region list goes to the twin only after every region sub-mesh exists.
    if (queue != nullptr && m_cell != nullptr)
        EnqueueSetBatchedGeometryRegions(*queue, m_cell, m_regions.Count(), m_regions.Data());
    // Balances the AddRef above, once no more sub-meshes are made from the template.
    source->Release();
}

void c3DBatchedGeometry::AddRegionSubMesh(const cString& name, const c3DSubMesh& source, uint32_t instances,
                                          uint32_t instanceOffset)
{
    c3DSubMeshDesc desc;
    desc.name = name;
    desc.flags = 0x1;
    desc.topology = kTriangleList;
    // Each instance is drawn as one quad: four vertices forming two triangles from the template's
    // index buffer.
    desc.numVertices = 4;
    desc.primitiveCount = 2;
    desc.vertexBufferCount = 2;
    desc.vertexBuffers[0] = source.VertexBufferAt(0);
    // The instance count is masked to the bits the frequency word leaves for it, then
    // kIndexedGeometryData is or-ed in; for example, 6 instances give 6 | 0x40000000. The second
    // stream advances one element per instance.
    desc.frequencies[0] = (instances & kStreamFrequencyCountMask) | kIndexedGeometryData;
    desc.vertexBuffers[1] = source.VertexBufferAt(1);
    desc.frequencies[1] = kOneInstanceDataElement;
    // Bindings are copied only for slots the template has; missing slot 0 and 1 textures were
    // already filled with defaults.
    if (source.BindingCount() >= 1)
        desc.bindings.PushBack({cString("Diffuse"), source.TextureAt(0)});
    if (source.BindingCount() >= 2)
        desc.bindings.PushBack({cString("Normal"), source.TextureAt(1)});
    // The lookup hands over a reference to the material, which is released right after Create.
    desc.material = SubMeshLinks().materialByName(kRegionMaterial);
    desc.indexBuffer = source.IndexBuffer();

    c3DSubMesh* subMesh = c3DSubMesh::Create(desc);
    if (desc.material != nullptr)
        desc.material->Release();
    // A sub-mesh that cannot be created is skipped, and the remaining regions still get theirs.
    if (subMesh == nullptr)
        return;
    // This byte offset into the instance stream is where the region's instances for this pass
    // start.
    subMesh->SetStreamOffset(instanceOffset);
    AddSubMesh(subMesh);
    subMesh->Release();
    // Only an already initialised node sends its sub-mesh list to the twin from here, and each
    // call sends the whole list, not just the new sub-mesh.
    if (HasFlags(kObjectInitialised))
        SendSubMeshes();
}

void c3DBatchedGeometry::SendSubMeshes()
{
    cRC3DToRI* queue = Queue();
    if (queue == nullptr || m_cell == nullptr)
        return;
    cArray<cRIHandleCell*> cells;
    // Missing sub-meshes are sent as null cells, so each position matches the node's sub-mesh
    // index.
    for (int32_t i = 0; i < SubMeshCount(); ++i)
        cells.PushBack(SubMeshAt(i) != nullptr ? SubMeshAt(i)->RenderCell() : nullptr);
    EnqueueSetNodeSubMeshes(*queue, m_cell, cells.Data(), cells.Count());
}

void c3DBatchedGeometry::SetGlobalScale(float scale)
{
    m_globalScale = scale;
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueSetBatchedGeometryScale(*queue, m_cell, scale);
}

void c3DBatchedGeometry::OnSave(bool begin, cObjectSaver* saver)
{
    c3DNode::OnSave(begin, saver);
    // At the end of a save the arrays are emptied again, so they hold data only while saving.
    if (!begin) {
        ClearRegionArrays();
        return;
    }
    // Cleared first so that leftovers are not saved alongside the current regions.
    ClearRegionArrays();
    for (const c3DBatchedGeometryRegion& region : m_regions) {
        m_nextIndices.PushBack(region.nextIndexOnSameHierLevel);
        m_minCorners.PushBack(region.minCorner);
        m_maxCorners.PushBack(region.maxCorner);
        m_offsets.PushBack(region.offset);
        m_sizes.PushBack(region.size);
    }
}

void c3DBatchedGeometry::OnLoad(bool begin, cObjectLoader* loader)
{
    c3DNode::OnLoad(begin, loader);
    if (begin)
        return;
    // Authored arrays may differ in length: only regions every array describes are rebuilt.
    const int32_t count = std::min({m_nextIndices.Count(), m_minCorners.Count(), m_maxCorners.Count(),
                                    m_offsets.Count(), m_sizes.Count()});
    m_regions.Clear();
    // When reserving fails, the node is left with no regions.
    if (count > 0 && m_regions.Reserve(count)) {
        for (int32_t i = 0; i < count; ++i)
            m_regions.PushBack({m_nextIndices[i], m_minCorners[i], m_maxCorners[i], m_offsets[i], m_sizes[i]});
    }
    ClearRegionArrays();
}

void c3DBatchedGeometry::OnCopy(bool begin, const cObject* source)
{
    c3DNode::OnCopy(begin, source);
    // Only a finished copy from another batched geometry takes regions; any other source leaves
    // the node not ready.
    if (begin || source == nullptr || !source->IsA(c3DBatchedGeometry::Class()))
        return;
    // Setting ready here is what lets a later Init with the build switch on build the region
    // sub-meshes.
    m_regions = static_cast<const c3DBatchedGeometry*>(source)->m_regions;
    m_ready = true;
}

void c3DBatchedGeometry::ClearRegionArrays()
{
    m_nextIndices.Clear();
    m_minCorners.Clear();
    m_maxCorners.Clear();
    m_offsets.Clear();
    m_sizes.Clear();
}
