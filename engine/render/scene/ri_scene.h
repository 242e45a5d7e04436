#pragma once
// cRIScene: the render twin of a game scene. It keeps the scene's root render nodes (those
// without a parent) in sets and starts their culling: set A holds the roots drawn by mode bit
// 2, set B those drawn by mode bit 1 (filled only by a rebuild with the switch-4 mode on), set
// C the roots that carried switch 6 when they were added (never culled here). Made and changed
// only by render commands on the visualization thread; AddNode and RemoveNode take the
// scene's lock.

#include "engine/core/app/thread_lock.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/render/platform/ri_viewport.h"
#include "engine/render/scene/ri_scene_atmosphere.h"
#include "engine/render/scene/weak_ptr_set.h"

#include <cstdint>

class cRICamera;
class cRINode;

inline constexpr int32_t kRISceneMaxViews = 4;

enum : uint32_t {
    kRISceneSetB = 1,
    kRISceneSetA = 2,
};

// The views of one render request: up to four cameras, each with an optional LOD camera.
struct cRISceneViews {
    cRICamera* cameras[kRISceneMaxViews] = {};
    cRICamera* lodCameras[kRISceneMaxViews] = {};
    int32_t count = 0;
    uint32_t mode = 0;
};

class cRIScene : public cNamedObject {
public:
    // Into all roots, and into set C with switch 6, else into set A.
    void AddNode(cRINode* node);
    // Out of all roots, then out of set A or else set C; set B keeps it.
    void RemoveNode(cRINode* node);
    // Mode on: sets A and B rebuilt from the roots by switch 4. Mode off: set A rebuilt from
    // the roots without switch 6, set B kept. Set C is never touched.
    void RebuildSets(bool switch4Mode);
    // Applies the atmosphere with the first camera, then culls set B for mode bit 1 and set A
    // for mode bit 2; nothing without a first camera.
    void Render(const cRISceneViews& views);

    void SetAtmosphere(cRISceneAtmosphere* atmosphere) { m_atmosphere = atmosphere; }
    cRISceneAtmosphere* Atmosphere() const { return static_cast<cRISceneAtmosphere*>(m_atmosphere.Get()); }

    const cWeakPtrSet<cRINode>& Roots() const { return m_roots; }
    const cWeakPtrSet<cRINode>& SetA() const { return m_setA; }
    const cWeakPtrSet<cRINode>& SetB() const { return m_setB; }
    const cWeakPtrSet<cRINode>& SetC() const { return m_setC; }

private:
    cThreadLock m_lock;
    cWeakPtrSet<cRINode> m_roots{5};
    cWeakPtrSet<cRINode> m_setA{5};
    cWeakPtrSet<cRINode> m_setB{5};
    cWeakPtrSet<cRINode> m_setC{5};
    cWPtr m_atmosphere;   // a cRISceneAtmosphere
};
