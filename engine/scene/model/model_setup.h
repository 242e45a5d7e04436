#pragma once
// Model set-up: the authored dressing of a mesh's node tree, a small tree of set-up nodes found
// by name. cModelSetup is the root; each cMSNode names a model node, holds set-ups of its
// sub-meshes and its level-of-detail preset; a cMSTerrainNode (object header bit 0x400) dresses
// every terrain node below the model's root. ApplyToModel dresses a tree; ReadFrom rebuilds a
// set-up that reproduces a tree's current dressing.
//
// Matching: both trees are filed by name in pre-order; a node named "Exporter Generated Node"
// takes the place of the node filed under its parent's name. Among model nodes of one name the
// first in pre-order is dressed.

#include "engine/core/object/global_ref.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/scene/model/ms_sub_mesh.h"
#include "engine/scene/node/three_d_node.h"

#include <cstdint>

// Object header bit of a terrain set-up node.
inline constexpr uint32_t kMSTerrainNode = 0x400;
inline constexpr const char* kExporterGeneratedNode = "Exporter Generated Node";

class cMSNode : public cNamedObject {
    BRISOLT_CLASS(cMSNode, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Empties the name, Children and SubMeshes.
    virtual void Clear();
    // Rebuilds this set-up node and its subtree from a model node.
    virtual void ReadFrom(c3DNode* node);
    // Dresses the node's sub-meshes (each set-up claims the first unclaimed namesake) and sets
    // its LOD preset (also to none).
    virtual void Apply(c3DNode* node);

    cMPtrArray<cMSNode> Children;
    cMPtrArray<cMSSubMesh> SubMeshes;
    cGlobalRef LODPreset;

protected:
    // The preset the reference names (looked up by id when only that is known).
    cGlobalObject* ResolvedLODPreset() const;
    void TakeLODPreset(const c3DNode* node);
};

class cModelSetup : public cMSNode {
    BRISOLT_CLASS(cModelSetup, cMSNode);

public:
    // Dresses the tree below `root`; set-up nodes without a namesake are skipped.
    virtual void ApplyToModel(c3DNode* root);
};

class cMSTerrainNode : public cMSNode {
    BRISOLT_CLASS(cMSTerrainNode, cMSNode);

public:
    static void DeclareProperties(cClassRecord& record);

    // Named "_TerrainNodes", header bit 0x400, one terrain sub-mesh set-up owned by it.
    cMSTerrainNode();

    // `node` is a terrain node: its parent becomes the root; reads its sub-mesh, constants, preset.
    void ReadFrom(c3DNode* node) override;
    // `node` is the model's root: every terrain child is dressed, given storage property 4
    // holding the terrain constant ((100, 1, 0, 0) without one) and the LOD preset.
    void Apply(c3DNode* node) override;

    c3DNode* Root() const { return static_cast<c3DNode*>(m_root.Get()); }

    cArray<float4> TerrainConstants0;   // only the first entry is used

private:
    cMSSubMesh* TerrainSubMesh() const;

    cWPtr m_root;
};

// The node names of a model, for properties that name a node: from the owner, two owners up,
// the object at "Model" (a node tree, or a model resource's content). Values: "" labelled
// "No node set -", then every node name in pre-order except "Exporter Generated Node".
class cAttributeEnum3DNodes : public cAttributeEnumItem {
    BRISOLT_CLASS(cAttributeEnum3DNodes, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};
