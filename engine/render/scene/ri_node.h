#pragma once
// cRINode: the render twin of a game node. Nodes form trees (a parentless node of a scene is
// one of its roots); each carries its world matrix, a local box with the world boxes derived
// from it, seven switches in flag bits 10-16, the sub-meshes it draws and an optional LOD
// preset. Culling tests a tree against up to four cameras at once, picks a LOD level and hands
// the visible sub-meshes to the layer system. A node may hold a storage whose values are written
// into shader constants when it is drawn. Visualization thread only.
//
// Camera masks hold two bits per camera (camera i in bits 2i, 2i + 1): 0 undecided, 1 wholly
// inside, 2 culled.

#include "engine/core/containers/array.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/render/culling/lod_preset.h"
#include "engine/render/meshes/ri_storage.h"

#include <cstdint>

class cRICamera;
class cRIScene;
class cRISubMesh;

enum : uint32_t {
    kRINodeHasBox = 0x400,           // tested against the frustum; else wholly inside
    kRINodeDrawn = 0x800,            // its own sub-meshes are drawn
    kRINodeSkipped = 0x1000,         // the node and its subtree are skipped by culling
    kRINodeTested = 0x2000,          // tested even when not drawn, for its children's sake
    kRINodeSetB = 0x4000,            // drawn through the scene's set B after a rebuild
    kRINodeNoDistanceLimit = 0x8000, // ignores layer distances; sorted at its box centre; terrain
    kRINodeSetC = 0x10000,           // kept in the scene's set C; counted as instanced
    kRINodeSwitches = 0x1FC00,
};

inline constexpr uint32_t kRIMaskCulled = 2;
inline constexpr uint32_t CameraBits(uint32_t mask, int32_t camera) { return (mask >> (2 * camera)) & 3u; }

class cRINode : public cNamedObject, public cRIStorageOwner {
    BRISOLT_CLASS(cRINode, cNamedObject);

public:
    cRINode();
    // Leaves the scene and the parent, then drops its references.
    ~cRINode() override;

    // LOD level back to 0, then the common Init.
    void Init() override;

    void SetWorldMatrix(const mat4x3& world);
    // Sets the box switch (bit 10) too.
    void SetBoundingBox(const c3DLocalBox& box);
    // Switch i (bits 0-6) replaces flag bit 10 + i.
    void SetNodeFlags(uint32_t switches);
    void SetParent(cRINode* parent);
    void SetScene(cRIScene* scene);
    // The new list is referenced, the replaced entries released.
    void SetSubMeshes(cRISubMesh* const* subMeshes, int32_t count);
    void SetLODPreset(c3DLODPreset* preset);
    void SetLODLevel(int32_t level) { m_lodLevel = level; }
    cRIStorage* Storage() const override { return m_storage; }
    void SetStorage(cRIStorage* storage) override;
    // The game node this twin mirrors.
    void SetOwner(uintptr_t owner) { m_owner = owner; }
    uintptr_t Owner() const { return m_owner; }

    // Culls this subtree for `count` cameras; a non-null LOD camera replaces its view camera for
    // LOD and distance decisions.
    void Cull(cRICamera* const* cameras, uint32_t mask, cRICamera* const* lodCameras, int32_t count);

    const mat4x3& WorldMatrix() const { return m_world; }
    const c3DLocalBox& LocalBox() const { return m_localBox; }
    const mat4x3& WorldBoxTransform() const { return m_worldBoxTransform; }
    const c3DLocalBox& WorldBox() const { return m_worldBox; }
    float3 WorldBoxCentre() const { return (m_worldBox.min + m_worldBox.max) * 0.5f; }
    const cArray<cRISubMesh*>& SubMeshes() const { return m_subMeshes; }
    const cArray<cRINode*>& Children() const { return m_children; }
    cRINode* Parent() const { return static_cast<cRINode*>(m_parent.Get()); }
    cRIScene* Scene() const;
    c3DLODPreset* LODPreset() const { return m_lodPreset; }
    int32_t LODLevel() const { return m_lodLevel; }

private:
    void UpdateWorldBounds();
    void RemoveChild(cRINode* child);
    // 1 wholly inside, 2 wholly outside, 0 crossing a plane.
    uint32_t TestFrustum(const cRICamera& camera) const;

    mat4x3 m_world = kMat4x3Identity;
    c3DLocalBox m_localBox;
    mat4x3 m_worldBoxTransform;
    c3DLocalBox m_worldBox;
    cArray<cRISubMesh*> m_subMeshes;   // counted
    cWPtr m_scene;
    cWPtr m_parent;
    cArray<cRINode*> m_children;       // counted
    c3DLODPreset* m_lodPreset = nullptr;   // counted
    cRIStorage* m_storage = nullptr;       // counted
    int32_t m_lodLevel = 0;
    uintptr_t m_owner = 0;
};

// A box that contains nothing: minimum FLT_MAX, maximum -FLT_MAX.
c3DLocalBox EmptyBox();
