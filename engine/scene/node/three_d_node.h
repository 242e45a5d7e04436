#pragma once
// c3DNode: a node of the 3D scene tree: a name, a parent and ordered children (held by shared
// reference), a local matrix with the world matrix derived from it, a local box, the state word,
// the per-node storage of property values, sub-meshes and a LOD preset, and a render twin that
// the node creates, updates and destroys only through render commands.
//
// World matrix: SetLocalMatrix stores a changed local matrix and invalidates the world matrix of
// the node and its subtree (the walk stops at nodes already invalid); GetWorldMatrix recomputes
// parent world x local when the valid bit 0x8000 is clear, then sets it.
//
// Pending changes: name, world matrix, switches and storage values are not sent at once; their
// bits (0x1E0000) are set and the node enters the current changed-node list the first time one
// is. The flush sends each pending value once, then flushes the children. A local-only node
// never sends and keeps its bits. Init sends everything at once.
//
// Storage: the node's shader values live in one c3DStorage (shared reference, null when the
// node has none) laid out for a list of storage property indices. Index 0 is a weak reference
// that an entity points at itself (so a node leads back to its entity), index 1 the model colour,
// 3 a text value (the model name), 4 the terrain constants. Writing values marks the storage
// changed (0x100000); the flush lets the storage send its mirrored values once.
//
// Sub-meshes: ordered, one reference each; a loaded or copied tree is shared with its source
// until MakeSubMeshesUnique gives a node private copies. The LOD preset is a global reference.
//
// Scene: a node and its subtree belong to at most one scene (weak link); a node without a
// parent is one of its scene's top-level nodes and leaves that set when it is destroyed.
// Game thread only, except the changed-node list.

#include "engine/core/containers/array.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/platform/context/named_resource.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/culling/lod_preset.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"

#include <cstdint>

// State word bits.
enum : uint32_t {
    k3DNodeBoxValid = 0x400,            // SetLocalAABBox
    k3DNodeVisible = 0x800,             // set by the constructor
    k3DNodeHidden = 0x1000,             // "TravelStop"
    k3DNodeGroupRoot = 0x2000,
    k3DNodeFrozen = 0x4000,             // group active
    k3DNodeWorldMatrixValid = 0x8000,
    k3DNodeWorldDerivedValid = 0x10000, // cleared together with 0x8000
    k3DNodeNameChanged = 0x20000,
    k3DNodeWorldMatrixChanged = 0x40000,
    k3DNodeFlagsChanged = 0x80000,
    k3DNodeStorageChanged = 0x100000,
    k3DNodeChanges = 0x1E0000,          // the four pending-change bits
    k3DNodeAuthored = 0x200000,         // the world logic makes such nodes group-active
    k3DNodeTerrain = 0x400000,          // a terrain node of a terrain model
    k3DNodeTerrainModel = 0x1000000,    // the root of a terrain model; render switch 5
    k3DNodeInstancing = 0x4000000,      // render switch 6
    k3DNodeConstructed = 0x8000000,     // set by the constructor
    k3DNodeSavedFlags = 0x7600400,      // the bits "Saved3DFlags" reads and writes
};

inline constexpr float k3DNoBox = 3.4028235e38f;

// How c3DEngine::CreateNode initialises a node. An empty name gives "Exporter Generated Node";
// a box whose min x is k3DNoBox gives none.
struct c3DNodeDesc {
    static constexpr int32_t kMaxStorageProperties = 10;

    int32_t type = 4;
    cString name;
    int32_t childCapacity = 0;
    int32_t storageCount = 0;
    int32_t storageProperties[kMaxStorageProperties] = {};
    int32_t subMeshCapacity = 0;
    mat4x3 local = kMat4x3Identity;
    c3DLocalBox box{{k3DNoBox, k3DNoBox, k3DNoBox}, {-k3DNoBox, -k3DNoBox, -k3DNoBox}};
};

// Storage property indices.
enum : int32_t {
    k3DStorageOwner = 0,
    k3DStorageModelColor = 1,
    k3DStorageModelName = 3,
    k3DStorageTerrainConstants = 4,
};

class c3DScene;
class c3DStorage;
class cRC3DToRI;

class c3DNode : public c3DNamedResource {
    BRISOLT_CLASS(c3DNode, c3DNamedResource);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DNode();
    ~c3DNode() override;

    // Made in pool 5, set up and given the description (InitFromDesc), not initialised: the
    // caller adds its sub-meshes and children, then initialises it. One reference for the
    // caller; null when the pool is exhausted. c3DEngine::CreateNode forwards here; the
    // libraries below the engine call it directly.
    static c3DNode* Create(const c3DNodeDesc& desc);

    // Makes the handle cell and queues the render twin's creation.
    void SetupProperties(int flag) override;
    // Sends the name, world matrix and switches, then the parent, scene, sub-meshes, LOD
    // preset and box, and initialises the twin.
    void Init() override;
    // Storage properties, name, type, local matrix and box from the description; reserves the
    // arrays; queues the name, world matrix and switches at once.
    virtual void InitFromDesc(const c3DNodeDesc& desc);

    // Links the children's parents once a loaded or copied tree is complete. A copy's storage
    // (a copy of the source's) is queued for its twin with its values pending; a storage without
    // properties is dropped.
    void OnLoad(bool begin, cObjectLoader* loader) override;
    void OnCopy(bool begin, const cObject* source) override;

    // Marks the name changed.
    void SetName(const cString& name) override;
    std::span<cObject* const> GetChildren() override;

    // Appends a child (one reference held): child->SetParent(this).
    bool AddChild(c3DNode* child);
    // Moves the node under a new parent (null takes it out of the tree): it leaves the old
    // parent's children, takes the new parent's scene, invalidates its world matrix and queues
    // the link. A node that nobody holds any more is destroyed.
    bool SetParent(c3DNode* parent);
    c3DNode* Parent() const { return m_parent; }
    int32_t ChildCount() const { return m_children.Count(); }
    c3DNode* ChildAt(int32_t index) const { return m_children[index]; }

    int32_t SubMeshCount() const { return m_subMeshes.Count(); }
    c3DSubMesh* SubMeshAt(int32_t index) const { return m_subMeshes[index]; }
    std::span<cObject* const> SubMeshes() const { return {m_subMeshes.begin(), static_cast<size_t>(m_subMeshes.Count())}; }
    // Appends a sub-mesh (one reference held); an initialised node queues the whole list.
    bool AddSubMesh(c3DSubMesh* subMesh);
    // Removes the first entry equal to it (the last moved into the gap) and queues the list;
    // a sub-mesh the node does not hold changes nothing.
    void RemoveSubMesh(c3DSubMesh* subMesh);
    // Replaces every sub-mesh that another owner also holds by a copy of its own, for this node
    // and, when asked, every descendant.
    void MakeSubMeshesUnique(bool allChildren);

    cGlobalObject* LODPreset() const { return m_lodPreset.object; }
    // The preset and its global id (none for null), queued for the twin.
    void SetLODPreset(cGlobalObject* preset);

    // Stores the box, marks it valid and the switches pending, and queues it at once.
    void SetLocalAABBox(const c3DLocalBox& box);
    const c3DLocalBox& LocalAABBox() const { return m_box; }
    int32_t Type() const { return m_type; }

    // Switch setters: set or clear their bit and, when that changes it, mark the switches pending.
    void SetVisible(bool on) { SetSwitch(k3DNodeVisible, on); }
    void SetTravelStop(bool on) { SetSwitch(k3DNodeHidden, on); }
    void SetGroupRoot(bool on) { SetSwitch(k3DNodeGroupRoot, on); }
    bool IsVisible() const { return HasState(k3DNodeVisible); }
    bool IsTravelStop() const { return HasState(k3DNodeHidden); }
    bool IsGroupRoot() const { return HasState(k3DNodeGroupRoot); }
    void SetGroupActive(bool on, bool descendants);
    // The authored bits (k3DNodeSavedFlags); writing them marks nothing pending.
    uint32_t SavedFlags() const { return m_state & k3DNodeSavedFlags; }
    void SetSavedFlags(uint32_t flags) { m_state = (m_state & ~k3DNodeSavedFlags) | (flags & k3DNodeSavedFlags); }
    // The 7-bit switches value of the render twin: bits 0x400..0x4000, then 0x1000000, 0x4000000.
    uint32_t RenderSwitches() const;

    // Depth first, a node before its children: the first node named `name` (same length and
    // bytes); null when none is (or `node` is null).
    static c3DNode* FindByName(c3DNode* node, const cString& name);
    // Depth first, a node before its children: appends each name that does not contain
    // `excluded` (every name when `excluded` is empty).
    static void CollectNamesExcluding(c3DNode* node, cArray<cString>& names, const cString& excluded);

    // Moves the node and its subtree into `scene` (or out of any, with null); a node without a
    // parent leaves the old scene's top-level set and joins the new one's.
    void SetScene(c3DScene* scene);
    c3DScene* Scene() const;

    const mat4x3& LocalMatrix() const { return m_local; }
    // Stores a changed matrix and invalidates the world matrices of the subtree.
    void SetLocalMatrix(const mat4x3& matrix);
    const mat4x3& GetWorldMatrix();

    uint32_t State() const { return m_state; }
    bool HasState(uint32_t bits) const { return (m_state & bits) == bits; }
    void SetState(uint32_t bits, bool on) { on ? m_state |= bits : m_state &= ~bits; }
    // ORs pending-change bits into the state word; the first one puts the node on the current
    // changed-node list.
    void MarkDirty(uint32_t bits);
    // Sends the pending values (nothing for a local-only node), clears the bits and flushes
    // every child.
    void FlushChanges();
    // The world matrix of the subtree is invalid and pending (the walk stops at invalid nodes).
    void InvalidateWorldMatrix();
    cRIHandleCell* RenderCell() const { return m_cell; }

    // Adds a storage property index (to the node and, when asked, every descendant); an index the
    // node already has changes nothing.
    void AddStorageProperty(int32_t index, bool descendants);
    bool HasStorageProperty(int32_t index) const;
    // The indices the node's storage holds, in index order; none without a storage.
    const cArray<int32_t>& StorageProperties() const;
    // Gives the node a new storage for these indices, queued for the twin; when it had one, the
    // values of the properties both hold are copied over and marked pending (new properties start
    // at their table defaults). An empty list only drops the storage (the twin keeps its own).
    // False, changing nothing, for an index outside 0 to 9 or more than ten indices.
    bool SetStorageProperties(const cArray<int32_t>& indices);
    void ReleaseStorage();
    c3DStorage* Storage() const { return m_storage; }
    // The text value of the model-name property: stored only while the node has that property.
    bool SetStorageText(const cString& text);
    const cString* StorageText() const;
    // Writes a four-float value into a storage property of float kind that the node has; a node
    // with a storage marks it changed (whether or not it has the property). When asked, the same
    // for every descendant, depth first.
    void SetStorageValue(int32_t index, const float4& value, bool descendants);
    // The value of a four-float storage property (colour or float4), null when the node lacks it.
    const float4* StorageValue(int32_t index) const;
    // The weak reference of storage slot 0, null without that property.
    cWPtr* StorageOwner();

protected:
    // Queues the creation of the render twin into the cell: a render node.
    virtual void QueueCreateTwin(cRC3DToRI& queue, cRIHandleCell* cell);

    int32_t m_type = 0;

private:
    void LinkChildren();
    void SetSwitch(uint32_t bit, bool on);
    void EnlistChanged();
    // The queue to send to, null for a node without a twin or with no queue current.
    cRC3DToRI* TwinQueue() const;
    void QueueSubMeshes() const;
    void QueueLODPreset() const;
    void QueueBox() const;
    void QueueParent() const;
    void QueueScene() const;
    void QueueStorage(const cArray<int32_t>& indices) const;

    c3DNode* m_parent = nullptr;
    cSPtrArray<c3DNode> m_children;
    cSPtrArray<c3DSubMesh> m_subMeshes;
    cGlobalRef m_lodPreset;
    mat4x3 m_local = kMat4x3Identity;
    mat4x3 m_world = kMat4x3Identity;
    uint32_t m_state = k3DNodeVisible | k3DNodeConstructed;
    c3DLocalBox m_box{{k3DNoBox, k3DNoBox, k3DNoBox}, {-k3DNoBox, -k3DNoBox, -k3DNoBox}};
    cRIHandleCell* m_cell = nullptr;
    c3DStorage* m_storage = nullptr;    // counted
    cWPtr m_scene;
};
