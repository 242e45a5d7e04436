/*
 * A scene node kept on the game side and mirrored by a render twin through a handle cell and the
 * current command queue. SetupProperties allocates the cell and queues the twin's creation, and
 * Init then sends the node's whole state. Name, world matrix, switches and storage values are not
 * sent when they change. They set pending bits through MarkDirty, which puts the node on the
 * current changed list, and FlushChanges later sends them for the node and its subtree. Parent,
 * scene, box and sub-mesh changes are queued at once. The world matrix is computed lazily, and
 * invalidating it walks down the subtree.
 */
#include "engine/scene/node/three_d_node.h"

#include "engine/core/object/made_object.h"
#include "engine/core/reflection/property_box.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/render/commands/node_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/node/changed_node_list.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/storage/node/three_d_storage.h"

BRISOLT_REGISTER_CLASS(c3DNode);

namespace {

// Name given by InitFromDesc when the description has none.
constexpr const char* kUnnamedNode = "Exporter Generated Node";

}  // namespace

void c3DNode::DeclareProperties(cClassRecord& record)
{
    using C = c3DNode;
    cPropertyDeclaration declare(record.Properties());
    // Properties with setters send reflected writes through them, so these writes mark pending
    // changes. LocalAABBox and Type write their members directly and mark nothing.
    declare.Add<cPropertyU32>("Saved3DFlags", &C::SavedFlags, &C::SetSavedFlags);
    declare.Add<cPropertySPtrArray>("SubMeshes", &C::m_subMeshes);
    declare.Add<cPropertyMat4x3>("LocalMatrix", &C::m_local, &C::SetLocalMatrix);
    declare.Add<cPropertyAABox>("LocalAABBox", &C::m_box);
    declare.Add<cPropertyEnum>("Type", &C::m_type);
    declare.Add<cPropertySPtrArray>("Children", &C::m_children);
    // A storage's layout cannot be read back from a file: copies carry it, files do not.
    declare.Add<cPropertySPtr>("Storage", &C::m_storage).Flag(kPropAttrNotStored);
    declare.Add<cPropertyBool>("Visible", &C::IsVisible, &C::SetVisible);
    declare.Add<cPropertyBool>("TravelStop", &C::IsTravelStop, &C::SetTravelStop);
    declare.Add<cPropertyBool>("GroupRoot", &C::IsGroupRoot, &C::SetGroupRoot);
    declare.Add<cPropertyGPtr>("LODPreset", &C::m_lodPreset);
}

// Nothing is pending yet: Init sends the switches with the name and the world matrix.
c3DNode::c3DNode() = default;

c3DNode::~c3DNode()
{
    // A node without a parent is removed from its scene's set. Its children lose their scene and
    // their parent pointer.
    if (c3DScene* scene = Scene()) {
        if (m_parent == nullptr)
            scene->RemoveNode(this);
        for (int32_t i = 0; i < m_children.Count(); ++i) {
            if (m_children[i] != nullptr)
                m_children[i]->SetScene(nullptr);
        }
    }
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        if (m_children[i] != nullptr)
            m_children[i]->m_parent = nullptr;
    }
    ReleaseStorage();
    if (m_cell == nullptr)
        return;
    // With a current queue, the twin is destroyed by a queued command; otherwise it is released at
    // once.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueDestroyNode(*queue, m_cell);
    else
        ReleaseTwinAndFreeCell(m_cell);
}

c3DNode* c3DNode::Create(const c3DNodeDesc& desc)
{
    c3DNode* node = MakeSetUp<c3DNode>(5);
    if (node != nullptr)
        node->InitFromDesc(desc);
    return node;
}

void c3DNode::SetupProperties(int flag)
{
    c3DNamedResource::SetupProperties(flag);
    // The cell is allocated only once. It must be set before TwinQueue, which returns null without
    // a cell.
    if (m_cell != nullptr)
        return;
    m_cell = AllocateHandleCell();
    if (cRC3DToRI* queue = TwinQueue())
        QueueCreateTwin(*queue, m_cell);
}

void c3DNode::QueueCreateTwin(cRC3DToRI& queue, cRIHandleCell* cell)
{
    EnqueueCreateNode(queue, cell, reinterpret_cast<uintptr_t>(this));
}

void c3DNode::Init()
{
    c3DNamedResource::Init();
    // Without a render side there is nothing to send, and pending changes stay pending.
    if (TwinQueue() != nullptr) {
        // Init marks the name, world and flags and flushes the node itself, so these go out right
        // after the create command. The node's later list entry then finds nothing pending.
        MarkDirty(k3DNodeNameChanged | k3DNodeWorldMatrixChanged | k3DNodeFlagsChanged);
        FlushChanges();
    }
    QueueParent();
    QueueScene();
    if (m_subMeshes.Count() > 0)
        QueueSubMeshes();
    if (m_lodPreset.object != nullptr)
        QueueLODPreset();
    if (HasState(k3DNodeBoxValid))
        QueueBox();
    // The initialize command comes last, after all the state it describes.
    if (cRC3DToRI* queue = TwinQueue())
        EnqueueInitializeNode(*queue, m_cell);
}

void c3DNode::InitFromDesc(const c3DNodeDesc& desc)
{
    cArray<int32_t> storage;
    // The storage count is clamped to the description's fixed capacity.
    for (int32_t i = 0; i < std::min(desc.storageCount, c3DNodeDesc::kMaxStorageProperties); ++i)
        storage.PushBack(desc.storageProperties[i]);
    if (!storage.IsEmpty())
        SetStorageProperties(storage);
    SetName(desc.name.IsEmpty() ? cString(kUnnamedNode) : desc.name);
    m_type = desc.type;
    SetLocalMatrix(desc.local);
    if (desc.box.min.x != k3DNoBox)
        SetLocalAABBox(desc.box);
    m_children.Reserve(desc.childCapacity);
    m_subMeshes.Reserve(desc.subMeshCapacity);
    // These go out at once because the node is not initialised yet. Their pending bits stay set.
    if (cRC3DToRI* queue = TwinQueue()) {
        EnqueueSetNodeName(*queue, m_cell, GetName());
        EnqueueSetNodeWorldMatrix(*queue, m_cell, GetWorldMatrix());
        EnqueueSetNodeFlags(*queue, m_cell, RenderSwitches());
    }
}

void c3DNode::MarkDirty(uint32_t bits)
{
    // The node is enlisted before the bits are set, because EnlistChanged lists a node only while
    // none of its change bits is set. Setting the bits first would mean the node is never listed.
    EnlistChanged();
    m_state |= bits;
}

void c3DNode::EnlistChanged()
{
    if ((m_state & k3DNodeChanges) != 0)
        return;
    if (c3DChangedNodeList* list = c3DChangedNodeList::Current())
        list->Add(this);
}

void c3DNode::FlushChanges()
{
    // A local-only node returns here and keeps all its bits.
    if (IsLocalOnly())
        return;
    if (cRC3DToRI* queue = TwinQueue()) {
        if (HasState(k3DNodeNameChanged))
            EnqueueSetNodeName(*queue, m_cell, GetName());
        if (HasState(k3DNodeWorldMatrixChanged))
            EnqueueSetNodeWorldMatrix(*queue, m_cell, GetWorldMatrix());
        if (HasState(k3DNodeFlagsChanged))
            EnqueueSetNodeFlags(*queue, m_cell, RenderSwitches());
        if (HasState(k3DNodeStorageChanged) && m_storage != nullptr)
            m_storage->SendValues(*queue, m_cell);
    }
    // All change bits are cleared, including the storage bit of a node without storage.
    m_state &= ~k3DNodeChanges;
    // Children are flushed too, so their later list entries find nothing pending.
    for (int32_t i = 0; i < m_children.Count(); ++i)
        m_children[i]->FlushChanges();
}

cRC3DToRI* c3DNode::TwinQueue() const
{
    return m_cell != nullptr ? cRC3DToRI::Current() : nullptr;
}

uint32_t c3DNode::RenderSwitches() const
{
    // Five state bits starting at bit 10 become switch bits 0 to 4, terrain model becomes 0x20 and
    // instancing 0x40. For example, bit 10 with terrain model set gives 0x21.
    return ((m_state >> 10) & 0x1F) | ((m_state & k3DNodeTerrainModel) != 0 ? 0x20 : 0) |
           ((m_state & k3DNodeInstancing) != 0 ? 0x40 : 0);
}

void c3DNode::SetSwitch(uint32_t bit, bool on)
{
    // An unchanged switch marks nothing, so no flags command is sent.
    if (HasState(bit) == on)
        return;
    SetState(bit, on);
    MarkDirty(k3DNodeFlagsChanged);
}

void c3DNode::SetGroupActive(bool on, bool descendants)
{
    SetSwitch(k3DNodeFrozen, on);
    if (!descendants)
        return;
    for (int32_t i = 0; i < m_children.Count(); ++i)
        m_children[i]->SetGroupActive(on, true);
}

void c3DNode::SetLocalAABBox(const c3DLocalBox& box)
{
    m_box = box;
    // The box itself is queued at once, while its valid switch waits for the flush.
    SetSwitch(k3DNodeBoxValid, true);
    QueueBox();
}

void c3DNode::QueueBox() const
{
    if (cRC3DToRI* queue = TwinQueue())
        EnqueueSetNodeBoundingBox(*queue, m_cell, m_box);
}

void c3DNode::QueueParent() const
{
    if (cRC3DToRI* queue = TwinQueue())
        EnqueueSetNodeParent(*queue, m_cell, m_parent != nullptr ? m_parent->m_cell : nullptr);
}

void c3DNode::QueueScene() const
{
    if (cRC3DToRI* queue = TwinQueue()) {
        const c3DScene* scene = Scene();
        EnqueueSetNodeScene(*queue, m_cell, scene != nullptr ? scene->RenderCell() : nullptr);
    }
}

c3DScene* c3DNode::Scene() const
{
    return static_cast<c3DScene*>(m_scene.Get());
}

void c3DNode::SetScene(c3DScene* scene)
{
    c3DScene* old = Scene();
    if (old == scene)
        return;
    // Only nodes without a parent sit in a scene's node set.
    if (old != nullptr && m_parent == nullptr)
        old->RemoveNode(this);
    m_scene = scene;
    if (scene != nullptr && m_parent == nullptr)
        scene->AddNode(this);
    QueueScene();
    // The whole subtree follows, and each node queues its own scene command.
    for (int32_t i = 0; i < m_children.Count(); ++i)
        m_children[i]->SetScene(scene);
    InvalidateWorldMatrix();
}

void c3DNode::SetName(const cString& name)
{
    c3DNamedResource::SetName(name);
    MarkDirty(k3DNodeNameChanged);
}

void c3DNode::OnLoad(bool begin, cObjectLoader* loader)
{
    c3DNamedResource::OnLoad(begin, loader);
    // Once loading ends, each child's parent pointer is set to this node.
    if (!begin)
        LinkChildren();
}

void c3DNode::OnCopy(bool begin, const cObject* source)
{
    c3DNamedResource::OnCopy(begin, source);
    // Runs once the copy is complete, and only when the source is a node.
    if (begin || source == nullptr || !source->IsA(c3DNode::Class()))
        return;
    LinkChildren();
    if (m_storage == nullptr)
        return;
    const cArray<int32_t>& indices = StorageProperties();
    if (indices.IsEmpty()) {
        ReleaseStorage();
        return;
    }
    // The copied storage layout goes to the copy's own twin, and the copied values are marked
    // pending.
    QueueStorage(indices);
    MarkDirty(k3DNodeStorageChanged);
}

// A null child (a damaged file's) is dropped, so that every walk over the children finds nodes.
void c3DNode::LinkChildren()
{
    // Walks backwards so that RemoveAt does not shift entries not yet visited.
    for (int32_t i = m_children.Count() - 1; i >= 0; --i) {
        if (m_children[i] == nullptr)
            m_children.RemoveAt(i);
        else
            m_children[i]->m_parent = this;
    }
}

std::span<cObject* const> c3DNode::GetChildren()
{
    return {m_children.begin(), static_cast<size_t>(m_children.Count())};
}

bool c3DNode::AddChild(c3DNode* child)
{
    return child != nullptr && child->SetParent(this);
}

bool c3DNode::SetParent(c3DNode* parent)
{
    // Setting the same parent again does nothing and succeeds.
    if (parent == m_parent)
        return true;
    // Keeps this node alive while it is out of every child list.
    AddRef();
    if (m_parent != nullptr) {
        // The scene is cleared while the old parent is still set, so no scene set is touched.
        SetScene(nullptr);
        if (const int32_t index = m_parent->m_children.IndexOf(this); index >= 0)
            m_parent->m_children.RemoveAt(index);
        m_parent = nullptr;
    } else if (c3DScene* scene = Scene(); scene != nullptr && parent != nullptr) {
        // A top-level node that joins a parent is top-level no more.
        scene->RemoveNode(this);
    }
    // If PushBack fails, the node is left without a parent and false is returned.
    const bool linked = parent == nullptr || parent->m_children.PushBack(this);
    if (linked)
        m_parent = parent;
    SetScene(m_parent != nullptr ? m_parent->Scene() : nullptr);
    InvalidateWorldMatrix();
    QueueParent();
    Release();
    return linked;
}

void c3DNode::SetLocalMatrix(const mat4x3& matrix)
{
    // An equal matrix invalidates nothing and marks nothing.
    if (Mat4x3Equal(matrix, m_local)) {
        return;
    }
    m_local = matrix;
    InvalidateWorldMatrix();
}

const mat4x3& c3DNode::GetWorldMatrix()
{
    if (!HasState(k3DNodeWorldMatrixValid)) {
        // Recurses up to the nearest ancestor whose matrix is valid.
        m_world = m_parent != nullptr ? Mat4x3Multiply(m_parent->GetWorldMatrix(), m_local) : m_local;
        m_state |= k3DNodeWorldMatrixValid;
    }
    return m_world;
}

void c3DNode::InvalidateWorldMatrix()
{
    // The walk runs only when a valid bit was set, so an already invalid subtree is not walked
    // again. The node itself is always marked.
    if ((m_state & (k3DNodeWorldMatrixValid | k3DNodeWorldDerivedValid)) != 0) {
        m_state &= ~(k3DNodeWorldMatrixValid | k3DNodeWorldDerivedValid);
        for (int32_t i = 0; i < m_children.Count(); ++i)
            m_children[i]->InvalidateWorldMatrix();
    }
    MarkDirty(k3DNodeWorldMatrixChanged);
}
