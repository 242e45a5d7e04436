#pragma once
// The layer system turns culled geometry into ordered draw lists. A layer (cRIBucket) is a
// named list of items, each "draw this sub-mesh of this node with this material pass"; layers
// come into being when a pass or a layer command first names them, at most 32 of them. Culling
// appends items to the enabled layers; Render gathers the items of every enabled layer into one
// array with a 64-bit sort key each, sorts it, uploads the global constants once and draws the
// items in order. Item and sort arrays keep their capacity from frame to frame. Visualization
// thread only; one instance, made by the 3D hub.

#include "engine/core/containers/array.h"
#include "engine/core/object/named_object.h"
#include "engine/core/text/string.h"
#include "engine/render/culling/lod_preset.h"

#include <cstdint>

class cRICamera;
class cRIMaterialPass;
class cRINode;
class cRISubMesh;

struct cRILayerItem {
    cRINode* node;
    cRISubMesh* subMesh;
    cRIMaterialPass* pass;
    float fade;
    int32_t reserved;   // always -1
    uint32_t cameraMask;
};

class cRIBucket;

struct cRISortItem {
    uint64_t key;
    const cRILayerItem* item;
    cRIBucket* layer;
};

struct cRILayerDesc {
    cString name;
    int32_t capacity = 0;
};

class cRIBucket : public cNamedObject {
    BRISOLT_CLASS(cRIBucket, cNamedObject);

public:
    cRIBucket() = default;
    explicit cRIBucket(const cRILayerDesc& desc);

    bool enabled = false;
    // Items of nodes at this squared distance or farther are not collected.
    float maxDistanceSq = 3.402823466e38f;
    cArray<cRILayerItem, cArrayGrowth::Pointer> items;
};

enum : int32_t {
    kRISortStateThenDepth = 1,
    kRISortFarToNear = 2,
};

class cRILayerSystem : public cObject {
    BRISOLT_CLASS(cRILayerSystem, cObject);

public:
    static constexpr int32_t kMaxLayers = 32;
    static constexpr int32_t kCommandLayerCapacity = 1024;

    // Becomes the process-wide layer system.
    cRILayerSystem();
    ~cRILayerSystem() override;
    static cRILayerSystem* Current();

    // The layer of that name (case-sensitive), else a new one from the description; null once
    // all 32 slots are taken (reported once).
    cRIBucket* FindOrCreateLayer(const cRILayerDesc& desc);
    // The index of the layer of that name, else of a new one with room for 1024 items; -1 once
    // all 32 slots are taken.
    int32_t GetLayerIndex(const cString& name);
    int32_t LayerCount() const { return m_layerCount; }
    cRIBucket* Layer(int32_t index) const { return m_layers[index]; }

    void ClearLayer(int32_t index);
    void ClearAllLayers();
    // Enabled; the distance limit stays.
    void EnableLayer(const cString& name);
    // Enabled, limited to the distance.
    void SetLayerMaxDistance(const cString& name, float distance);
    // Disabled and unlimited.
    void ResetLayerBounds(const cString& name);
    void ResetAllLayerBounds();
    void SetSwitch(bool on) { m_switch = on; }
    bool Switch() const { return m_switch; }

    // Collects one visible sub-mesh of a node into the enabled layers of its material's passes.
    void AddSubMesh(int32_t lodLevel, cRINode* node, cRISubMesh* subMesh, float distanceSq, float lodFactor,
                    uint32_t cameraMask);
    // Each sub-mesh of the node with LOD level 0, distance 0 and factor 0.
    void AddNode(cRINode* node, uint32_t cameraMask);
    // Sorts the enabled layers' items for the camera (mode 1 or 2) and draws them.
    void Render(int32_t mode, const cRICamera& camera);
    bool IsRendering() const { return m_rendering; }

    // The preset of nodes that have none.
    c3DLODPreset* DefaultLODPreset() const { return m_defaultPreset; }

    int32_t SortCapacity() const { return m_sortItems.Capacity(); }

    // A float's bits as a 25-bit value that grows with the float.
    static uint32_t DepthBits(float z);

private:
    cRIBucket* FindLayer(const cString& name) const;
    void BuildSortItems(int32_t mode, const cRICamera& camera, bool depthOnly);
    // The layer at the next index; null when the table is full.
    cRIBucket* AppendLayer(const cRILayerDesc& desc);

    bool m_switch = false;
    int32_t m_layerCount = 0;
    cRIBucket* m_layers[kMaxLayers] = {};   // counted
    bool m_rendering = false;
    bool m_overflowReported = false;
    cArray<cRISortItem, cArrayGrowth::Pointer> m_sortItems;
    c3DLODPreset* m_defaultPreset = nullptr;   // counted
};
