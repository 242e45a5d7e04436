/*
 * Model set-up trees mirror a node tree by name and carry per-node sub-mesh settings and a LOD
 * preset. ReadFrom captures a set-up from a c3DNode tree, recursing into its children.
 * ApplyToModel files both trees by name and applies each set-up node to the model node of the same
 * name, while the terrain set-up node applies to the terrain children of the model's root instead.
 * LOD presets are held as a global reference and looked up by ID when the pointer is absent.
 */
#include "engine/scene/model/model_setup.h"

#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/scene/model/node_name_table.h"

BRISOLT_REGISTER_CLASS(cMSNode);
BRISOLT_REGISTER_CLASS(cModelSetup);
BRISOLT_REGISTER_CLASS(cMSTerrainNode);

void cMSNode::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Children", &cMSNode::Children);
    declare.Add<cPropertyMPtrArray>("SubMeshes", &cMSNode::SubMeshes);
    declare.Add<cPropertyGPtr>("LODPreset", &cMSNode::LODPreset);
}

void cMSNode::Clear()
{
    // The name and both lists are reset; the LOD preset is left as it is.
    cNamedObject::SetName(cString());
    Children.Clear();
    SubMeshes.Clear();
}

cGlobalObject* cMSNode::ResolvedLODPreset() const
{
    // The stored pointer is returned when it is set, when there is no ID, or when no manager
    // exists; otherwise the preset is looked up by its global ID.
    if (LODPreset.object != nullptr || LODPreset.id == 0 || cGlobalObjectManager::Instance() == nullptr)
        return LODPreset.object;
    return cGlobalObjectManager::Instance()->FindObject(LODPreset.id);
}

void cMSNode::TakeLODPreset(const c3DNode* node)
{
    LODPreset.object = node != nullptr ? node->LODPreset() : nullptr;
    LODPreset.id = LODPreset.object != nullptr ? LODPreset.object->GetGlobalID() : 0;
}

void cMSNode::Apply(c3DNode* node)
{
    // Marks on the node's sub-meshes are reset before the sub-mesh set-ups claim them by name. A
    // null set-up, or one with no matching sub-mesh, is skipped.
    ClearMarks(node->SubMeshes());
    for (int32_t i = 0; i < SubMeshes.Count(); ++i) {
        cMSSubMesh* setup = SubMeshes[i];
        if (setup == nullptr)
            continue;
        if (cNamedObject* subMesh = ClaimByName(node->SubMeshes(), setup->GetName()))
            setup->Apply(static_cast<c3DSubMesh*>(subMesh));
    }
    // The node's LOD preset is always overwritten, so it becomes null when the set-up has none.
    node->SetLODPreset(ResolvedLODPreset());
}

void cMSNode::ReadFrom(c3DNode* node)
{
    cNamedObject::SetName(node->GetName());
    Children.Clear();
    SubMeshes.Clear();
    LODPreset = cGlobalRef{};
    // Sub-meshes and the LOD preset are normally read from the node itself. An unnamed, childless
    // child becomes the source instead while the current source has no sub-meshes, and it is not
    // listed as a child. Once the source has sub-meshes, later unnamed leaves are read as ordinary
    // children.
    c3DNode* source = node;
    bool terrainRead = false;
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
        c3DNode* child = node->ChildAt(i);
        if (child == nullptr)
            continue;
        if (child->GetName().IsEmpty() && child->ChildCount() == 0 && source->SubMeshCount() == 0) {
            source = child;
            continue;
        }
        // Only the first terrain child gets a cMSTerrainNode; later terrain children are skipped,
        // since that single set-up applies to every terrain child of the root.
        const bool terrain = child->HasState(k3DNodeTerrain);
        if (terrain && terrainRead)
            continue;
        terrainRead = terrainRead || terrain;
        const cClassRecord* kind = terrain ? cMSTerrainNode::Class() : cMSNode::Class();
        auto* setup = static_cast<cMSNode*>(cClassRecord::CreateInstance(kind, PoolIndex()));
        if (setup == nullptr)
            continue;
        setup->ReadFrom(child);
        Children.PushBack(setup);
    }
    for (int32_t i = 0; i < source->SubMeshCount(); ++i) {
        auto* setup = static_cast<cMSSubMesh*>(cClassRecord::CreateInstance(cMSSubMesh::Class(), PoolIndex()));
        // Null sub-mesh slots in the source add no set-up.
        if (setup == nullptr || source->SubMeshAt(i) == nullptr)
            continue;
        setup->ReadFrom(source->SubMeshAt(i));
        SubMeshes.PushBack(setup);
    }
    TakeLODPreset(source);
}

namespace {

// Files a tree in pre-order; a generated node replaces the entry of its parent's name.
template <typename Node, typename ChildrenOf>
void FileTree(cNodeNameTable<Node>& table, Node* node, Node* parent, ChildrenOf childrenOf)
{
    // The walk is pre-order, so a parent is filed before its children, and a child named
    // kExporterGeneratedNode then overwrites its parent's entry. For example, a "wheel" whose
    // child is a generated node ends up mapped to that child. A generated node is never filed
    // under its own name, and a generated root with no parent is not filed at all.
    if (node == nullptr)
        return;
    if (node->GetName().EqualsCStr(kExporterGeneratedNode)) {
        if (parent != nullptr) {
            if (auto* entry = table.Find(parent->GetName()))
                entry->value = node;
        }
    } else {
        table.File(node->GetName(), node);
    }
    childrenOf(node, [&](Node* child) { FileTree(table, child, node, childrenOf); });
}

}  // namespace

void cModelSetup::ApplyToModel(c3DNode* root)
{
    if (root == nullptr)
        return;
    cNodeNameTable<c3DNode> model;
    FileTree(model, root, static_cast<c3DNode*>(nullptr), [](c3DNode* node, auto visit) {
        for (int32_t i = 0; i < node->ChildCount(); ++i)
            visit(node->ChildAt(i));
    });
    cNodeNameTable<cMSNode> setup;
    FileTree(setup, static_cast<cMSNode*>(this), static_cast<cMSNode*>(nullptr), [](cMSNode* node, auto visit) {
        for (int32_t i = 0; i < node->Children.Count(); ++i)
            visit(node->Children[i]);
    });
    // A terrain set-up node applies to the root whatever its name. Any other set-up node applies
    // only when the model has a node filed under the same name, and the rest are ignored.
    setup.ForEach([&](const cNodeNameTable<cMSNode>::cEntry& entry) {
        if (entry.value->HasFlags(kMSTerrainNode)) {
            entry.value->Apply(root);
        } else if (auto* target = model.Find(entry.name)) {
            entry.value->Apply(target->value);
        }
    });
}

void cMSTerrainNode::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat4Array>("TerrainConstants0", &cMSTerrainNode::TerrainConstants0);
}

cMSTerrainNode::cMSTerrainNode()
{
    // The node is named "_TerrainNodes" and flagged kMSTerrainNode, so ApplyToModel treats it as
    // terrain. It also creates one terrain sub-mesh set-up, owned by this node, which
    // TerrainSubMesh returns as the first entry.
    cNamedObject::SetName(cString("_TerrainNodes"));
    SetFlags(kMSTerrainNode);
    cObject* subMesh = cClassRecord::CreateInstance(cMSTerrainSubMesh::Class(), PoolIndex());
    if (subMesh != nullptr && SubMeshes.PushBack(subMesh))
        cObject::SetOwner(subMesh, this);
}

cMSSubMesh* cMSTerrainNode::TerrainSubMesh() const
{
    return SubMeshes.Count() > 0 ? SubMeshes[0] : nullptr;
}

void cMSTerrainNode::Apply(c3DNode* root)
{
    m_root = root;
    cMSSubMesh* subMeshSetup = TerrainSubMesh();
    // LodDrop on the terrain sub-mesh set-up is forced to 1.0 before it is applied. The first
    // stored constant is used, with a default when none is stored.
    if (subMeshSetup != nullptr)
        subMeshSetup->LodDrop = 1.0f;
    const float4 constant = TerrainConstants0.Count() > 0 ? TerrainConstants0[0] : float4{100.0f, 1.0f, 0.0f, 0.0f};
    cGlobalObject* preset = ResolvedLODPreset();
    // Only non-null children of the root that carry k3DNodeTerrain are changed. Each gets every
    // sub-mesh dressed by the single set-up, the terrain-constants storage property appended to
    // its existing list with the value written, and the set-up's LOD preset.
    for (int32_t i = 0; i < root->ChildCount(); ++i) {
        c3DNode* child = root->ChildAt(i);
        if (child == nullptr || !child->HasState(k3DNodeTerrain))
            continue;
        for (int32_t s = 0; subMeshSetup != nullptr && s < child->SubMeshCount(); ++s) {
            if (child->SubMeshAt(s) != nullptr)
                subMeshSetup->Apply(child->SubMeshAt(s));
        }
        cArray<int32_t> indices = child->StorageProperties();
        indices.PushBack(k3DStorageTerrainConstants);
        child->SetStorageProperties(indices);
        child->SetStorageValue(k3DStorageTerrainConstants, constant, false);
        child->SetLODPreset(preset);
    }
}

void cMSTerrainNode::ReadFrom(c3DNode* node)
{
    // The root is taken as the terrain child's parent, and the terrain sub-mesh set-up is read
    // from no sub-mesh. A constant is appended only when the child stores one, and the LOD preset
    // comes from the child.
    m_root = node->Parent();
    if (cMSSubMesh* subMeshSetup = TerrainSubMesh())
        subMeshSetup->ReadFrom(nullptr);
    if (const float4* constant = node->StorageValue(k3DStorageTerrainConstants))
        TerrainConstants0.PushBack(*constant);
    TakeLODPreset(node);
}
