#include "engine/scene/node/three_d_node.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/scene/scene/three_d_scene.h"

BRISOLT_REGISTER_CLASS(c3DNode);

void c3DNode::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMat4x3>("LocalMatrix", &c3DNode::m_local);
    declare.Add<cPropertySPtrArray>("Children", &c3DNode::m_children);
    declare.Add<cPropertySPtrArray>("SubMeshes", &c3DNode::m_subMeshes);
    declare.Add<cPropertyGPtr>("LODPreset", &c3DNode::m_lodPreset);
}

c3DNode::c3DNode() = default;

c3DNode::~c3DNode()
{
    if (c3DScene* scene = Scene(); scene != nullptr && m_parent == nullptr)
        scene->RemoveNode(this);
}

c3DScene* c3DNode::Scene() const
{
    return static_cast<c3DScene*>(m_scene.Get());
}

void c3DNode::SetScene(c3DScene* scene)
{
    if (m_parent == nullptr && Scene() != scene) {
        if (c3DScene* old = Scene())
            old->RemoveNode(this);
        if (scene != nullptr)
            scene->AddNode(this);
    }
    LinkSubtree(scene);
}

void c3DNode::LinkSubtree(c3DScene* scene)
{
    m_scene = scene;
    for (int32_t i = 0; i < m_children.Count(); ++i)
        m_children[i]->LinkSubtree(scene);
}

void c3DNode::SetName(const cString& name)
{
    cNamedObject::SetName(name);
    MarkDirty(k3DNodeNameChanged);
}

void c3DNode::OnLoad(bool begin, cObjectLoader* loader)
{
    cNamedObject::OnLoad(begin, loader);
    if (!begin)
        LinkChildren();
}

void c3DNode::OnCopy(bool begin, const cObject* source)
{
    cNamedObject::OnCopy(begin, source);
    if (begin || source == nullptr || !source->IsA(c3DNode::Class()))
        return;
    LinkChildren();
    const auto* node = static_cast<const c3DNode*>(source);
    m_storageIndices = node->m_storageIndices;
    m_storageValues = node->m_storageValues;
    m_storageText = node->m_storageText;
}

void c3DNode::LinkChildren()
{
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        if (m_children[i] != nullptr)
            m_children[i]->m_parent = this;
    }
}

std::span<cObject* const> c3DNode::GetChildren()
{
    return {m_children.begin(), static_cast<size_t>(m_children.Count())};
}

bool c3DNode::AddChild(c3DNode* child)
{
    if (child == nullptr || !m_children.PushBack(child)) {
        return false;
    }
    if (c3DScene* old = child->Scene(); old != nullptr && child->m_parent == nullptr)
        old->RemoveNode(child);
    child->m_parent = this;
    child->LinkSubtree(Scene());
    child->InvalidateWorldMatrix();
    return true;
}

void c3DNode::SetLocalMatrix(const mat4x3& matrix)
{
    if (Mat4x3Equal(matrix, m_local)) {
        return;
    }
    m_local = matrix;
    InvalidateWorldMatrix();
}

const mat4x3& c3DNode::GetWorldMatrix()
{
    if (!HasState(k3DNodeWorldMatrixValid)) {
        m_world = m_parent != nullptr ? Mat4x3Multiply(m_parent->GetWorldMatrix(), m_local) : m_local;
        m_state |= k3DNodeWorldMatrixValid;
    }
    return m_world;
}

void c3DNode::InvalidateWorldMatrix()
{
    m_state = (m_state & ~k3DNodeWorldMatrixValid) | k3DNodeWorldMatrixChanged;
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        m_children[i]->InvalidateWorldMatrix();
    }
}

void c3DNode::AddStorageProperty(int32_t index, bool descendants)
{
    if (!HasStorageProperty(index)) {
        m_storageIndices.PushBack(index);
        m_storageValues.PushBack(float4{0, 0, 0, 0});
        MarkDirty(k3DNodeStorageChanged);
    }
    if (descendants) {
        for (int32_t i = 0; i < m_children.Count(); ++i) {
            m_children[i]->AddStorageProperty(index, true);
        }
    }
}

void c3DNode::SetStorageValue(int32_t index, const float4& value, bool descendants)
{
    const int32_t slot = m_storageIndices.IndexOf(index);
    if (slot >= 0) {
        m_storageValues[slot] = value;
        MarkDirty(k3DNodeStorageChanged);
    }
    if (descendants) {
        for (int32_t i = 0; i < m_children.Count(); ++i) {
            m_children[i]->SetStorageValue(index, value, true);
        }
    }
}

const float4* c3DNode::StorageValue(int32_t index) const
{
    const int32_t slot = m_storageIndices.IndexOf(index);
    return slot >= 0 ? &m_storageValues[slot] : nullptr;
}

void c3DNode::SetStorageProperties(const cArray<int32_t>& indices)
{
    cArray<int32_t> kept;
    cArray<float4> values;
    for (int32_t i = 0; i < indices.Count(); ++i) {
        if (kept.IndexOf(indices[i]) >= 0)
            continue;
        const float4* old = StorageValue(indices[i]);
        kept.PushBack(indices[i]);
        values.PushBack(old != nullptr ? *old : float4{0, 0, 0, 0});
    }
    m_storageIndices = kept;
    m_storageValues = values;
    if (!HasStorageProperty(k3DStorageModelName))
        m_storageText = cString();
    MarkDirty(k3DNodeStorageChanged);
}

bool c3DNode::SetStorageText(const cString& text)
{
    if (!HasStorageProperty(k3DStorageModelName))
        return false;
    m_storageText = text;
    MarkDirty(k3DNodeStorageChanged);
    return true;
}
