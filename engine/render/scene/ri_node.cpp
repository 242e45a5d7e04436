/*
 * Maintains the render node tree and culls it. Setting the world matrix or the local box
 * recomputes the world boxes. Parents hold counted references to their children. A scene lists a
 * node as a root only while it has no parent, so SetParent and SetScene decide between them who
 * adds or removes it. Cull walks a subtree with two bits per camera: a tested node refines the
 * mask through a frustum test and LOD measurement, hands its visible sub-meshes to the layer
 * system, and passes the refined mask down to its children.
 */
#include "engine/render/scene/ri_node.h"

#include "engine/render/layers/layer_system.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/render/scene/ri_scene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

BRISOLT_REGISTER_CLASS(cRINode);

namespace {

// A sub-mesh carrying this flag is still added when the first camera has the restricted switch;
// the others are left out.
constexpr uint32_t kSubMeshRestricted = 0x1000;

template <typename T>
void Hold(T* object)
{
    if (object != nullptr)
        object->AddRef();
}

template <typename T>
void Drop(T* object)
{
    if (object != nullptr)
        object->Release();
}

}  // namespace

c3DLocalBox EmptyBox()
{
    return {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
}

cRINode::cRINode()
    : m_localBox(EmptyBox()),
      m_worldBoxTransform{{{FLT_MAX, 0, 0, 0}, {0, FLT_MAX, 0, 0}, {0, 0, FLT_MAX, 0}}},
      m_worldBox(EmptyBox())
{
    cNamedObject::SetName(cString("DefaultRINode"));
    SetFlags(kRINodeDrawn);
}

cRINode::~cRINode()
{
    if (cRIScene* scene = Scene(); scene != nullptr && Parent() == nullptr)
        scene->RemoveNode(this);
    Drop(m_lodPreset);
    Drop(m_storage);
    for (cRINode* child : m_children) {
        // The parent link is cleared first, so a child whose last reference goes here runs its
        // destructor down the parentless path.
        child->m_parent = nullptr;
        child->Release();
    }
    for (cRISubMesh* subMesh : m_subMeshes)
        subMesh->Release();
}

void cRINode::Init()
{
    m_lodLevel = 0;
    cNamedObject::Init();
}

void cRINode::SetWorldMatrix(const mat4x3& world)
{
    m_world = world;
    UpdateWorldBounds();
}

void cRINode::SetBoundingBox(const c3DLocalBox& box)
{
    SetFlags(kRINodeHasBox);
    m_localBox = box;
    UpdateWorldBounds();
}

void cRINode::SetNodeFlags(uint32_t switches)
{
    ClearFlags(kRINodeSwitches);
    // For example, 0x3 gives kRINodeHasBox | kRINodeDrawn and 0x9 gives kRINodeHasBox |
    // kRINodeTested; the mask drops any bit beyond switch 6.
    SetFlags((switches << 10) & kRINodeSwitches);
}

void cRINode::UpdateWorldBounds()
{
    // Works from the local box's centre and half extent. For world axis r, the centre is row r
    // applied to the local centre, and the extent is the sum of abs(row[c] * half[c]). Example:
    // box (0,0,0)-(2,4,6) gives half (1,2,3) and centre (1,2,3); row (0,-2,0,10) then gives centre
    // 6 and extent 4, so x spans 2..10.
    const float3 h = (m_localBox.max - m_localBox.min) * 0.5f;
    const float3 c = (m_localBox.max + m_localBox.min) * 0.5f;
    const float half[3] = {h.x, h.y, h.z};
    float centre[3];
    float extent[3];
    for (int r = 0; r < 3; ++r) {
        const float* row = m_world.m[r];
        extent[r] = 0.0f;
        for (int col = 0; col < 3; ++col) {
            // Each column of the box transform is a world-space local axis scaled by the half
            // extent, so the transform maps the cube [-1,1] onto the oriented world box.
            m_worldBoxTransform.m[r][col] = row[col] * half[col];
            extent[r] += std::fabs(m_worldBoxTransform.m[r][col]);
        }
        centre[r] = row[0] * c.x + row[1] * c.y + row[2] * c.z + row[3];
        m_worldBoxTransform.m[r][3] = centre[r];
    }
    m_worldBox.min = {centre[0] - extent[0], centre[1] - extent[1], centre[2] - extent[2]};
    m_worldBox.max = {centre[0] + extent[0], centre[1] + extent[1], centre[2] + extent[2]};
}

cRIScene* cRINode::Scene() const
{
    return static_cast<cRIScene*>(m_scene.Get());
}

void cRINode::SetParent(cRINode* parent)
{
    cRINode* old = Parent();
    if (parent == old)
        return;
    // A root that gains a parent leaves its scene first, so it comes off the scene's root list.
    if (old == nullptr && parent != nullptr && Scene() != nullptr)
        SetScene(nullptr);
    // Keeps this node alive while the old parent's RemoveChild drops its reference, which may be
    // the last one.
    AddRef();
    if (old != nullptr) {
        m_parent = nullptr;
        old->RemoveChild(this);
    }
    m_parent = parent;
    if (parent != nullptr) {
        SetScene(parent->Scene());
        AddRef();
        parent->m_children.PushBack(this);
    }
    Release();
}

void cRINode::RemoveChild(cRINode* child)
{
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        if (m_children[i] != child)
            continue;
        m_children[i] = m_children[m_children.Count() - 1];
        m_children.PopBack();
        child->Release();
        return;
    }
}

void cRINode::SetScene(cRIScene* scene)
{
    cRIScene* old = Scene();
    if (scene == old)
        return;
    if (old != nullptr && Parent() == nullptr)
        old->RemoveNode(this);
    m_scene = scene;
    if (scene != nullptr && Parent() == nullptr)
        scene->AddNode(this);
}

void cRINode::SetSubMeshes(cRISubMesh* const* subMeshes, int32_t count)
{
    // All new entries are referenced before the old ones are released, so an entry found in both
    // lists never reaches zero in between. Null entries are neither held nor kept.
    for (int32_t i = 0; i < count; ++i)
        Hold(subMeshes[i]);
    for (cRISubMesh* subMesh : m_subMeshes)
        subMesh->Release();
    m_subMeshes.Clear();
    for (int32_t i = 0; i < count; ++i)
        if (subMeshes[i] != nullptr)
            m_subMeshes.PushBack(subMeshes[i]);
}

void cRINode::SetLODPreset(c3DLODPreset* preset)
{
    if (preset == m_lodPreset)
        return;
    Hold(preset);
    Drop(m_lodPreset);
    m_lodPreset = preset;
}

void cRINode::SetStorage(cRIStorage* storage)
{
    Hold(storage);
    Drop(m_storage);
    m_storage = storage;
}

uint32_t cRINode::TestFrustum(const cRICamera& camera) const
{
    const cRIFrustum& frustum = camera.Frustum();
    // A count outside 0..16 is clamped. With no planes, the result is 1 (wholly inside).
    const int32_t planes = std::clamp(frustum.count, 0, cRIFrustum::kMaxPlanes);
    bool inside = true;
    for (int32_t i = 0; i < planes; ++i) {
        const cRIPlane& p = frustum.planes[i];
        const float3 n{p.nx, p.ny, p.nz};
        // Takes the box corner that lies farthest along the normal. If even that corner is on the
        // negative side, the whole box is outside. Example: for n = (0,0,1), d = -1 and z in 5..7,
        // that corner has z = 7, and 7 - 1 is not below 0.
        const float3 far{n.x >= 0 ? m_worldBox.max.x : m_worldBox.min.x, n.y >= 0 ? m_worldBox.max.y : m_worldBox.min.y,
                         n.z >= 0 ? m_worldBox.max.z : m_worldBox.min.z};
        if (Dot(n, far) + p.d < 0.0f)
            return 2;
        // The nearest corner must be strictly positive for every plane. Otherwise the box crosses
        // a plane, and the result is 0 unless a later plane culls it.
        const float3 near{n.x >= 0 ? m_worldBox.min.x : m_worldBox.max.x, n.y >= 0 ? m_worldBox.min.y : m_worldBox.max.y,
                          n.z >= 0 ? m_worldBox.min.z : m_worldBox.max.z};
        if (!(Dot(n, near) + p.d > 0.0f))
            inside = false;
    }
    return inside ? 1 : 0;
}

void cRINode::Cull(cRICamera* const* cameras, uint32_t mask, cRICamera* const* lodCameras, int32_t count)
{
    // Returning here also skips the children, so the whole subtree goes.
    if (HasFlags(kRINodeSkipped))
        return;
    // A node with no sub-meshes and at most one child is not processed here, and its mask reaches
    // that child unchanged.
    if (!m_subMeshes.IsEmpty() || m_children.Count() >= 2) {
        m_lodLevel = 0;
        float nearestFactor = FLT_MAX;
        float nearestDistanceSq = FLT_MAX;
        bool anyVisible = false;
        bool noneMeasured = true;
        const bool tested = HasFlags(kRINodeDrawn) || HasFlags(kRINodeTested);
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t bits = CameraBits(mask, i);
            // A camera culled above stays culled. A node that is neither drawn nor tested leaves
            // every camera's bits as they arrived.
            if (bits == kRIMaskCulled || !tested)
                continue;
            uint32_t result = 1;
            // Bits of 1 mean an ancestor was wholly inside for this camera, so the box test is
            // skipped.
            if (HasFlags(kRINodeHasBox) && bits != 1)
                result = TestFrustum(*cameras[i]);
            if (result != kRIMaskCulled && HasFlags(kRINodeDrawn) && !m_subMeshes.IsEmpty()) {
                const cRICamera* lodCamera = lodCameras[i] != nullptr ? lodCameras[i] : cameras[i];
                // Only a LOD camera with the distance switch measures anything. A node without a
                // preset takes the layer system's default the first time it is measured.
                if (lodCamera->DistanceSwitch()) {
                    if (m_lodPreset == nullptr)
                        if (cRILayerSystem* layers = cRILayerSystem::Current())
                            SetLODPreset(layers->DefaultLODPreset());
                    if (m_lodPreset != nullptr) {
                        float distanceSq = FLT_MAX;
                        const float factor = c3DLODPreset::ComputeLODFactor(
                            m_world, lodCamera->World(), lodCamera->Projection(), *m_lodPreset, m_localBox, &distanceSq);
                        // The factor and the squared distance keep the nearest value over all
                        // measuring cameras, while the level keeps the highest. A negative level
                        // culls this camera only.
                        nearestFactor = std::min(nearestFactor, factor);
                        nearestDistanceSq = std::min(nearestDistanceSq, distanceSq);
                        noneMeasured = false;
                        const int32_t level = m_lodPreset->LevelOf(factor);
                        m_lodLevel = std::max(m_lodLevel, level);
                        if (level < 0)
                            result = kRIMaskCulled;
                    }
                }
                if (result != kRIMaskCulled)
                    anyVisible = true;
            }
            // Writes this camera's two bits. For example, camera 1 found inside turns mask 0 into
            // 0x4.
            mask = (mask & ~(3u << (2 * i))) | (result << (2 * i));
        }
        // A node without a box has no place to measure from: it counts as near and at full
        // detail, so no layer's distance limit drops it (the measure above only picks its level).
        if (count == 0 || noneMeasured || !HasFlags(kRINodeHasBox))
            nearestFactor = nearestDistanceSq = 0.0f;
        cRILayerSystem* layers = cRILayerSystem::Current();
        if (anyVisible && layers != nullptr) {
            for (cRISubMesh* subMesh : m_subMeshes) {
                // Only the first camera's restricted switch is consulted. anyVisible is false when
                // count is 0, so cameras[0] is read only when it exists.
                if (!subMesh->HasFlags(kSubMeshRestricted) && cameras[0]->RestrictedSwitch())
                    continue;
                // The comparison is strict: a sub-mesh whose maximum factor is 0.9 is left out at
                // a nearest factor of 0.916.
                if (!(subMesh->MaxLodFactor() > nearestFactor))
                    continue;
                layers->AddSubMesh(m_lodLevel, this, subMesh, nearestDistanceSq, nearestFactor, mask);
            }
        }
    }
    // Children are culled even when this node was seen by no camera. They receive the refined
    // mask, so cameras culled here are skipped below.
    for (int32_t i = 0; i < m_children.Count(); ++i)
        m_children[i]->Cull(cameras, mask, lodCameras, count);
}
