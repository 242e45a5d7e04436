/*
 * Collects, per named layer (bucket), the items of a frame: a node, sub-mesh and pass, with a fade
 * and a camera mask. It then draws them sorted. AddSubMesh and AddNode fill enabled layers that
 * the item passes the distance limit of. Render builds keys from all enabled layers, sorts,
 * uploads the global constants once, and draws each item in order. The layer system owns its
 * buckets by reference count; the last one constructed, unless destroyed, is the Current instance.
 */
#include "engine/render/layers/layer_system.h"

#include "engine/render/draw/draw_sub_mesh.h"
#include "engine/render/layers/layer_sort.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/platform/platform.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/render/scene/ri_node.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

BRISOLT_REGISTER_CLASS(cRIBucket);
BRISOLT_REGISTER_CLASS(cRILayerSystem);

namespace {

cRILayerSystem* gLayerSystem = nullptr;

// Sub-mesh flag checked before looking for empty instance streams.
constexpr uint32_t kSubMeshInstanced = 0x400;
constexpr int32_t kReservedSortItems = 2000;

// An instanced sub-mesh with an indexed-data stream of 0 instances draws nothing.
bool HasEmptyInstanceStream(const cRISubMesh& subMesh)
{
    if (!subMesh.HasFlags(kSubMeshInstanced))
        return false;
    const int32_t streams = std::min(subMesh.VertexBuffers().Count(), subMesh.Frequencies().Count());
    for (int32_t i = 0; i < streams; ++i) {
        // In D3D9 stream frequency, top bits 01 mark indexed data and the low 30 bits hold the
        // count. A count of 0 instances means the sub-mesh draws nothing.
        const uint32_t frequency = subMesh.Frequencies()[i];
        if ((frequency >> 30) == 1 && (frequency & 0x3FFFFFFFu) == 0)
            return true;
    }
    return false;
}

float FadeOf(const cRINode& node, const cRISubMesh& subMesh, float lodFactor)
{
    const float drop = node.LODPreset() != nullptr ? node.LODPreset()->Drop : 1.0f;
    // The fade rises over the range below `e`. With e = 0.8, a lodFactor of 0.75 gives 0.05 / 0.2
    // * 2 = 0.5, 0.7 gives 1, and 0.9 gives a negative value.
    const float e = std::min(drop, subMesh.MaxLodFactor());
    const float f = (e - lodFactor) / (1.0f - e) * 2.0f;
    // A negative, zero or NaN value gives 0; values from 1 up are clamped to 1.
    if (!(f > 0.0f))
        return 0.0f;
    return f >= 1.0f ? 1.0f : f;
}

}  // namespace

cRIBucket::cRIBucket(const cRILayerDesc& desc) : items(cMemoryManager::GetPool(13))
{
    SetName(desc.name);
    // `capacity` is only a reservation; the item list still grows past it.
    items.Reserve(desc.capacity);
}

cRILayerSystem::cRILayerSystem() : m_sortItems(cMemoryManager::GetPool(13))
{
    m_sortItems.Reserve(kReservedSortItems);
    m_defaultPreset = new c3DLODPreset();
    if (m_defaultPreset != nullptr)
        m_defaultPreset->AddRef();
    // The destructor clears this pointer only if it still points here, so a newer instance stays
    // current.
    gLayerSystem = this;
}

cRILayerSystem::~cRILayerSystem()
{
    if (gLayerSystem == this)
        gLayerSystem = nullptr;
    for (int32_t i = 0; i < m_layerCount; ++i)
        m_layers[i]->Release();
    if (m_defaultPreset != nullptr)
        m_defaultPreset->Release();
}

cRILayerSystem* cRILayerSystem::Current()
{
    return gLayerSystem;
}

cRIBucket* cRILayerSystem::FindLayer(const cString& name) const
{
    for (int32_t i = 0; i < m_layerCount; ++i)
        if (m_layers[i]->GetName() == name)
            return m_layers[i];
    return nullptr;
}

cRIBucket* cRILayerSystem::AppendLayer(const cRILayerDesc& desc)
{
    // Refused when full. The report is printed once per layer system, but every refusal returns
    // null.
    if (m_layerCount == kMaxLayers) {
        if (!m_overflowReported)
            std::fprintf(stderr, "Layer \"%s\" refused: all %d layers are in use\n", desc.name.CStr(), kMaxLayers);
        m_overflowReported = true;
        return nullptr;
    }
    SetCurrentPoolIndex(5);
    auto* layer = new (5) cRIBucket(desc);
    if (layer == nullptr)
        return nullptr;
    // One reference per bucket, released in the destructor.
    layer->AddRef();
    m_layers[m_layerCount++] = layer;
    return layer;
}

cRIBucket* cRILayerSystem::FindOrCreateLayer(const cRILayerDesc& desc)
{
    cRIBucket* layer = FindLayer(desc.name);
    return layer != nullptr ? layer : AppendLayer(desc);
}

int32_t cRILayerSystem::GetLayerIndex(const cString& name)
{
    for (int32_t i = 0; i < m_layerCount; ++i)
        if (m_layers[i]->GetName() == name)
            return i;
    // An unknown name creates a layer. -1 means all layers are in use.
    return AppendLayer({name, kCommandLayerCapacity}) != nullptr ? m_layerCount - 1 : -1;
}

void cRILayerSystem::ClearLayer(int32_t index)
{
    if (index >= 0 && index < m_layerCount)
        m_layers[index]->items.SetCount(0);
}

void cRILayerSystem::ClearAllLayers()
{
    for (int32_t i = 0; i < m_layerCount; ++i)
        m_layers[i]->items.SetCount(0);
}

void cRILayerSystem::EnableLayer(const cString& name)
{
    if (const int32_t index = GetLayerIndex(name); index >= 0)
        m_layers[index]->enabled = true;
}

void cRILayerSystem::SetLayerMaxDistance(const cString& name, float distance)
{
    if (const int32_t index = GetLayerIndex(name); index >= 0) {
        m_layers[index]->enabled = true;
        // Stored squared so that it compares directly with the squared distances given to
        // AddSubMesh. A distance of 10 gives 100.
        m_layers[index]->maxDistanceSq = distance * distance;
    }
}

void cRILayerSystem::ResetLayerBounds(const cString& name)
{
    if (const int32_t index = GetLayerIndex(name); index >= 0) {
        m_layers[index]->enabled = false;
        m_layers[index]->maxDistanceSq = FLT_MAX;
    }
}

void cRILayerSystem::ResetAllLayerBounds()
{
    for (int32_t i = 0; i < m_layerCount; ++i) {
        m_layers[i]->enabled = false;
        m_layers[i]->maxDistanceSq = FLT_MAX;
    }
}

void cRILayerSystem::AddSubMesh(int32_t lodLevel, cRINode* node, cRISubMesh* subMesh, float distanceSq,
                                float lodFactor, uint32_t cameraMask)
{
    // The LOD level is set before the early returns, so it is set even when nothing is added.
    node->SetLODLevel(lodLevel);
    if (subMesh->DrawRange().primitiveCount == 0 || HasEmptyInstanceStream(*subMesh))
        return;
    const cRIMaterial* material = subMesh->Material();
    if (material == nullptr)
        return;
    const float fade = FadeOf(*node, *subMesh, lodFactor);
    const bool unlimited = node->HasFlags(kRINodeNoDistanceLimit);
    for (cRIMaterialPass* pass : material->Passes()) {
        for (const cString& name : pass->Layers()) {
            cRIBucket* layer = FindLayer(name);
            // An unknown layer name creates a layer with no reserved capacity.
            if (layer == nullptr)
                layer = AppendLayer({name, 0});
            if (layer == nullptr || !layer->enabled)
                continue;
            // Terrain nodes ignore the limit. Others need a squared distance strictly below it:
            // with a limit of 100, 99 is added, but 100 and NaN are not.
            if (!unlimited && !(layer->maxDistanceSq > distanceSq))
                continue;
            layer->items.PushBack({node, subMesh, pass, fade, -1, cameraMask});
        }
    }
}

void cRILayerSystem::AddNode(cRINode* node, uint32_t cameraMask)
{
    for (cRISubMesh* subMesh : node->SubMeshes())
        AddSubMesh(0, node, subMesh, 0.0f, 0.0f, cameraMask);
}

uint32_t cRILayerSystem::DepthBits(float z)
{
    uint32_t bits = std::bit_cast<uint32_t>(z);
    // Maps the float's bits so that unsigned order follows numeric order. Negative values are
    // inverted; others get the sign bit set. Then the top 25 bits are kept. 1.0f becomes 0x17F0000
    // and -1.0f becomes 0x80FFFF.
    bits = (bits & 0x80000000u) != 0 ? ~bits : bits ^ 0x80000000u;
    return bits >> 7;
}

void cRILayerSystem::BuildSortItems(int32_t mode, const cRICamera& camera, bool depthOnly)
{
    // The third row of the view matrix turns a world point into its view-space depth.
    const float* zRow = camera.View().m[2];
    const float3 eye = camera.Position();
    for (int32_t l = 0; l < m_layerCount; ++l) {
        cRIBucket* layer = m_layers[l];
        if (!layer->enabled)
            continue;
        for (const cRILayerItem& item : layer->items) {
            // Terrain nodes sort by their box centre; other nodes use the translation column of
            // their world matrix.
            const float3 p = item.node->HasFlags(kRINodeNoDistanceLimit) ? item.node->WorldBoxCentre()
                                                                         : Mat4x3Column(item.node->WorldMatrix(), 3);
            uint64_t key;
            if (mode == kRISortFarToNear) {
                // The distance in hundred-thousandths, truncated: 12.5 becomes 1250000.
                key = uint64_t(int64_t(Length(p - eye) * 100000.0f));
            } else {
                const uint64_t depth = DepthBits(zRow[0] * p.x + zRow[1] * p.y + zRow[2] * p.z + zRow[3]);
                key = depthOnly ? depth : StateKey(*item.subMesh, *item.pass) | depth;
            }
            // Holds the address of an item inside its layer, so layers must not change between
            // here and the end of Render.
            m_sortItems.PushBack({key, &item, layer});
        }
    }
}

void cRILayerSystem::Render(int32_t mode, const cRICamera& camera)
{
    m_rendering = true;
    cRIBucket* only = nullptr;
    int32_t enabled = 0;
    int32_t items = 0;
    for (int32_t l = 0; l < m_layerCount; ++l) {
        if (m_layers[l]->enabled) {
            only = m_layers[l];
            ++enabled;
            items += m_layers[l]->items.Count();
        }
    }
    // `only` is read only when exactly one layer is enabled. A lone "Depth" layer sorts by depth
    // alone, without state bits.
    const bool depthOnly = enabled == 1 && std::strcmp(only->GetName().CStr(), "Depth") == 0;
    // The camera's constants are applied even when nothing is drawn.
    camera.ApplyConstants();
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (items == 0 || platform == nullptr) {
        m_rendering = false;
        return;
    }
    BuildSortItems(mode, camera, depthOnly);
    SortLayerItems(m_sortItems.Data(), m_sortItems.Count(), mode == kRISortFarToNear);
    if (cRIShaderConstServer* server = cRIShaderConstServer::Current())
        server->UploadGlobalConstants(platform->Device());
    for (const cRISortItem& sortItem : m_sortItems)
        DrawSubMesh(*platform, *sortItem.item);
    // Only the sort items are cleared; the layers keep their items until they are cleared.
    m_sortItems.SetCount(0);
    m_rendering = false;
}
