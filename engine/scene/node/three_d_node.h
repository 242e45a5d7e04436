#pragma once
// c3DNode: a node of the 3D scene tree, so far what entities use of it: a name, a parent and
// ordered children (held by shared reference), a local matrix with the world matrix derived
// from it, the state word, and the per-node storage of property values.
//
// World matrix: SetLocalMatrix stores a changed local matrix and clears the valid bit 0x8000 of
// the node and its subtree; GetWorldMatrix recomputes parent world x local when the bit is
// clear, then sets it.
//
// Storage: the node holds values for a list of storage property indices. Index 0 is a weak
// reference that an entity points at itself (so a node leads back to its entity), index 1 the
// model colour (four floats). Writing values marks the node's storage changed (0x100000).
// Pending-change bits wait for the render side, which reads them when it exists. Index 3 holds
// a text value (the model name), index 4 the terrain constants (four floats).
//
// Sub-meshes: ordered, one reference each; a loaded or copied tree is shared with its source
// until MakeSubMeshesUnique gives a node private copies. The LOD preset is a global reference.
//
// Scene: a node and its subtree belong to at most one scene (weak link); a node without a
// parent is one of its scene's top-level nodes and leaves that set when it is destroyed.
// Main thread only.

#include "engine/core/containers/array.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"

#include <cstdint>

// State word bits.
enum : uint32_t {
    k3DNodeVisible = 0x800,             // set by the constructor
    k3DNodeHidden = 0x1000,
    k3DNodeFrozen = 0x4000,
    k3DNodeWorldMatrixValid = 0x8000,
    k3DNodeNameChanged = 0x20000,
    k3DNodeWorldMatrixChanged = 0x40000,
    k3DNodeFlagsChanged = 0x80000,
    k3DNodeStorageChanged = 0x100000,
    k3DNodeTerrain = 0x400000,          // a terrain node of a terrain model
    k3DNodeTerrainModel = 0x1000000,    // the root of a terrain model
};

// Storage property indices.
enum : int32_t {
    k3DStorageOwner = 0,
    k3DStorageModelColor = 1,
    k3DStorageModelName = 3,
    k3DStorageTerrainConstants = 4,
};

class c3DScene;

class c3DNode : public cNamedObject {
    BRISOLT_CLASS(c3DNode, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DNode();
    ~c3DNode() override;

    // Links the children's parents once a loaded or copied tree is complete; a copy also takes
    // the source's storage properties and values.
    void OnLoad(bool begin, cObjectLoader* loader) override;
    void OnCopy(bool begin, const cObject* source) override;

    // Marks the name changed.
    void SetName(const cString& name) override;
    std::span<cObject* const> GetChildren() override;

    // Appends a child (one reference held), makes this node its parent and moves the child's
    // subtree into this node's scene.
    bool AddChild(c3DNode* child);
    c3DNode* Parent() const { return m_parent; }
    int32_t ChildCount() const { return m_children.Count(); }
    c3DNode* ChildAt(int32_t index) const { return m_children[index]; }

    int32_t SubMeshCount() const { return m_subMeshes.Count(); }
    c3DSubMesh* SubMeshAt(int32_t index) const { return m_subMeshes[index]; }
    std::span<cObject* const> SubMeshes() const { return {m_subMeshes.begin(), static_cast<size_t>(m_subMeshes.Count())}; }
    // Appends a sub-mesh (one reference held).
    bool AddSubMesh(c3DSubMesh* subMesh);
    // Replaces every sub-mesh that another owner also holds by a copy of its own, for this node
    // and, when asked, every descendant.
    void MakeSubMeshesUnique(bool allChildren);

    cGlobalObject* LODPreset() const { return m_lodPreset.object; }
    // The preset and its global id (none for null).
    void SetLODPreset(cGlobalObject* preset);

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
    // ORs pending-change bits into the state word.
    void MarkDirty(uint32_t bits) { m_state |= bits; }

    // Adds a storage property index (to the node and, when asked, every descendant).
    void AddStorageProperty(int32_t index, bool descendants);
    bool HasStorageProperty(int32_t index) const { return m_storageIndices.IndexOf(index) >= 0; }
    const cArray<int32_t>& StorageProperties() const { return m_storageIndices; }
    // Gives the node exactly these storage properties (duplicates kept once); values of kept
    // properties stay, new ones start at zero; marks the storage changed.
    void SetStorageProperties(const cArray<int32_t>& indices);
    // The text value of the model-name property: stored only while the node has that property.
    bool SetStorageText(const cString& text);
    const cString* StorageText() const { return HasStorageProperty(k3DStorageModelName) ? &m_storageText : nullptr; }
    // Writes a four-float value of a storage property the node has (and, when asked, the
    // descendants that have it) and marks their storage changed.
    void SetStorageValue(int32_t index, const float4& value, bool descendants);
    // The value of a storage property, null when the node lacks it.
    const float4* StorageValue(int32_t index) const;
    // The weak reference of storage slot 0, null without that property.
    cWPtr* StorageOwner() { return HasStorageProperty(k3DStorageOwner) ? &m_storageOwner : nullptr; }

private:
    void LinkChildren();
    void InvalidateWorldMatrix();
    void LinkSubtree(c3DScene* scene);

    c3DNode* m_parent = nullptr;
    cSPtrArray<c3DNode> m_children;
    cSPtrArray<c3DSubMesh> m_subMeshes;
    cGlobalRef m_lodPreset;
    mat4x3 m_local = kMat4x3Identity;
    mat4x3 m_world = kMat4x3Identity;
    uint32_t m_state = k3DNodeVisible;
    cArray<int32_t> m_storageIndices;
    cArray<float4> m_storageValues;     // parallel to m_storageIndices
    cString m_storageText;
    cWPtr m_storageOwner;
    cWPtr m_scene;
};
