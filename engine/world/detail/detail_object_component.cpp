/*
 * Builds a detail-object component's batches from a run-time model: Init derives the model's name,
 * looks it up through the resource manager, and hands its content node and the entity's model node
 * to PlaceBatches. PlaceBatches copies one or two batched-geometry nodes, sets each copy's local
 * matrix to the model node's world matrix and puts it in that node's scene; PrepareBatch sets up
 * copies taken from children. The component holds one counted reference per batch, swapped in
 * through Replace and released in the destructor.
 */
#include "engine/world/detail/detail_object_component.h"

#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/entity/entity.h"

BRISOLT_REGISTER_CLASS(cDetailObjectComponentBase);
BRISOLT_REGISTER_CLASS(cDetailObjectComponent);

namespace {

// A counted copy of a batched geometry; null for any other node.
c3DBatchedGeometry* CopyBatch(c3DNode* node)
{
    // Only batched geometry is copied; a null or other node gives null, which makes PlaceBatches
    // give up.
    if (node == nullptr || !node->IsA(c3DBatchedGeometry::Class()))
        return nullptr;
    cObject* copy = CloneObject(node, nullptr, -1);
    // The copy gets one reference, owned by the slot Replace stores it in or released on failure.
    if (copy != nullptr)
        copy->AddRef();
    return static_cast<c3DBatchedGeometry*>(copy);
}

void Replace(c3DBatchedGeometry*& slot, c3DBatchedGeometry* counted)
{
    // Releases the slot's old batch before storing; passing null just empties the slot.
    if (slot != nullptr)
        slot->Release();
    slot = counted;
}

}  // namespace

cString DetailObjectRuntimeName(const cString& name)
{
    // Example: "Grass.mds" has 9 characters, keeps 5 and becomes "Grass_runtime.mds"; a name of
    // four characters or fewer keeps nothing.
    const int32_t kept = name.Length() > 4 ? name.Length() - 4 : 0;
    cString runtime(name.Text(), kept);
    runtime.Append(cString("_runtime.mds"));
    return runtime;
}

void cDetailObjectComponent::DeclareProperties(cClassRecord& record)
{
    using C = cDetailObjectComponent;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("DetObjMdsName", &C::GetDetObjMdsName, &C::SetDetObjMdsName)
        .FileFilter("MDD Files |*.MDS")
        .Flag(2)
        .Flag(5);
}

cDetailObjectComponent::~cDetailObjectComponent()
{
    Replace(m_geometry, nullptr);
    Replace(m_dualGeometry, nullptr);
}

void cDetailObjectComponent::SetDetObjMdsName(const cString& name)
{
    if (!(name == m_detObjMdsName))
        m_detObjMdsName = name;
}

void cDetailObjectComponent::Init()
{
    cComponent::Init();
    // No name: the common Init alone, no batches.
    if (m_detObjMdsName.IsEmpty())
        return;
    // The stored name itself becomes the run-time name, so GetDetObjMdsName reports it from here
    // on.
    m_detObjMdsName = DetailObjectRuntimeName(m_detObjMdsName);
    cResourceManager* resources = cResourceManager::Instance();
    cResource* model = resources != nullptr ? resources->FindResourceByPath(m_detObjMdsName) : nullptr;
    cObject* content = model != nullptr ? model->GetContent() : nullptr;
    c3DNode* at = GetEntity() != nullptr ? GetEntity()->GetModelNode() : nullptr;
    // A missing resource manager, resource, content, model node, or content that is no node, each
    // end Init without batches.
    if (content == nullptr || !content->IsA(c3DNode::Class()) || at == nullptr)
        return;
    PlaceBatches(static_cast<c3DNode*>(content), at);
}

void cDetailObjectComponent::PlaceBatches(c3DNode* content, c3DNode* at)
{
    const int32_t children = content->ChildCount();
    // More than two children: no batches at all.
    if (children > 2)
        return;
    c3DBatchedGeometry* first = CopyBatch(children == 0 ? content : content->ChildAt(0));
    c3DBatchedGeometry* second = children == 2 ? CopyBatch(content->ChildAt(1)) : nullptr;
    // If any needed copy failed, the copies are released and the existing slots left as they were.
    if (first == nullptr || (children == 2 && second == nullptr)) {
        Replace(first, nullptr);
        Replace(second, nullptr);
        return;
    }
    // The world matrix at this moment becomes the local matrix, so the batches are placed once.
    const mat4x3 placement = at->GetWorldMatrix();
    first->SetLocalMatrix(placement);
    // Content without children becomes the main batch directly: no PrepareBatch, so its build
    // switch is not set and only its first sub-mesh is marked instanced, though every sub-mesh
    // sends its flags.
    if (children == 0) {
        Replace(m_geometry, first);
        m_geometry->SetScene(at->Scene());
        if (m_geometry->SubMeshCount() > 0 && m_geometry->SubMeshAt(0) != nullptr)
            m_geometry->SubMeshAt(0)->SetFlags(kSubMeshInstanced);
        m_geometry->SetDualRoot(false);
        for (int32_t i = 0; i < m_geometry->SubMeshCount(); ++i) {
            if (m_geometry->SubMeshAt(i) != nullptr)
                m_geometry->SubMeshAt(i)->SendFlags();
        }
        return;
    }
    if (children == 1) {
        // A single child's own DualRoot picks the slot; the other slot is not touched.
        const bool dual = first->DualRoot();
        Replace(dual ? m_dualGeometry : m_geometry, first);
        PrepareBatch(first, dual, at);
        return;
    }
    // With two children the first is always the main batch and the second always the dual,
    // whatever their DualRoot says.
    second->SetLocalMatrix(placement);
    Replace(m_geometry, first);
    PrepareBatch(first, false, at);
    Replace(m_dualGeometry, second);
    PrepareBatch(second, true, at);
}

void cDetailObjectComponent::PrepareBatch(c3DBatchedGeometry* batch, bool dual, c3DNode* at)
{
    // Dual root and build switch are set before Init; the scene is assigned only after the
    // sub-meshes send their flags.
    batch->SetDualRoot(dual);
    batch->SetBuildSwitch(true);
    batch->Init();
    for (int32_t i = 0; i < batch->SubMeshCount(); ++i) {
        c3DSubMesh* subMesh = batch->SubMeshAt(i);
        if (subMesh == nullptr)
            continue;
        subMesh->SetFlags(kSubMeshInstanced);
        // Sub-meshes of a dual batch take the "Dual" material preset.
        if (dual)
            subMesh->SetMaterialPresetName(cString("Dual"));
        subMesh->SendFlags();
    }
    batch->SetScene(at->Scene());
}
