#pragma once
// c3DScene: the top-level nodes of a node tree and an optional atmosphere, mirrored by a
// render-side twin that its handle cell names. Set-up makes the cell and queues the twin's
// creation; the name, the atmosphere link and render requests are queued in the order they are
// made; destruction marks every remaining node out of the scene and queues the twin's release.
// Without a render command queue nothing is queued. Main thread only.

#include "engine/platform/context/named_resource.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/scene/ri_scene.h"
#include "engine/scene/scene/scene_node_set.h"

class c3DAtmosphere;

// The cameras of a render request by their render cells: main camera 0 always, further main
// cameras from slot 1 up without gaps; each slot may carry a level-of-detail camera.
struct c3DSceneCameras {
    cRIHandleCell* cameras[kRISceneMaxViews] = {};
    cRIHandleCell* lodCameras[kRISceneMaxViews] = {};
};

class c3DScene : public c3DNamedResource {
    BRISOLT_CLASS(c3DScene, c3DNamedResource);

public:
    ~c3DScene() override;

    // Makes the handle cell and queues the twin's creation.
    void SetupProperties(int flag) override;
    // Stores the name and queues it for the twin.
    void SetName(const cString& name) override;

    // For top-level nodes (c3DNode::SetScene); an equal entry or a missing one is no error.
    void AddNode(c3DNode* node) { m_nodes.Insert(node); }
    void RemoveNode(c3DNode* node) { m_nodes.Remove(node); }
    const cSceneNodeSet& Nodes() const { return m_nodes; }

    // Holds the atmosphere (or none), moves its nodes into this scene and queues the link.
    void SetAtmosphere(c3DAtmosphere* atmosphere);
    c3DAtmosphere* Atmosphere() const { return m_atmosphere; }

    // Queues culling both drawing sets of the scene into the layers for the given views (mode 3).
    void Render(const c3DSceneCameras& cameras);
    // Queues culling drawing set A only (mode 2, as the shadow pass does).
    void RenderDrawOnly(const c3DSceneCameras& cameras);

    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    void QueueRender(const c3DSceneCameras& cameras, uint32_t mode);

    cRIHandleCell* m_cell = nullptr;
    cSceneNodeSet m_nodes;
    c3DAtmosphere* m_atmosphere = nullptr;     // one reference held
};
