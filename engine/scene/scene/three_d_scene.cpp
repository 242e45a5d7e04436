/*
 * Holds a scene's top-level nodes and one counted reference to its atmosphere, and mirrors the
 * scene in a render twin named by its handle cell. Set-up queues the twin's creation. Renaming,
 * changing the atmosphere and render requests each queue a command only when a queue is current
 * and the cell exists. Destruction first marks every node still in the set, and its subtree, out
 * of the scene. It then queues or performs the twin's release and drops the atmosphere reference.
 */
#include "engine/scene/scene/three_d_scene.h"

#include "engine/render/commands/scene_commands.h"
#include "engine/render/commands/twin_cell.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/atmosphere/three_d_ocean.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(c3DScene);

namespace {

// Out of the scene: the frozen bit cleared and a flags change marked, down the subtree.
void MarkOutOfScene(c3DNode* node)
{
    node->SetState(k3DNodeFrozen, false);
    node->MarkDirty(k3DNodeFlagsChanged);
    for (int32_t i = 0; i < node->ChildCount(); ++i)
        MarkOutOfScene(node->ChildAt(i));
}

}  // namespace

c3DScene::~c3DScene()
{
    // Nodes are marked before the twin goes, so each remaining subtree is flagged as changed and
    // no longer frozen.
    m_nodes.ForEach(MarkOutOfScene);
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueDestroyScene(*queue, m_cell);
    else if (m_cell != nullptr)
        ReleaseTwinAndFreeCell(m_cell);
    if (m_atmosphere != nullptr)
        m_atmosphere->Release();
}

void c3DScene::SetupProperties(int flag)
{
    c3DNamedResource::SetupProperties(flag);
    if (cRC3DToRI* queue = AllocateTwinCell(m_cell); queue != nullptr)
        EnqueueCreateScene(*queue, m_cell);
}

void c3DScene::SetName(const cString& name)
{
    c3DNamedResource::SetName(name);
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueSetSceneName(*queue, m_cell, name);
}

void c3DScene::SetAtmosphere(c3DAtmosphere* atmosphere)
{
    // The new atmosphere gets its reference before the old one is released. Setting the same
    // atmosphere twice therefore never drops its last reference in between.
    if (atmosphere != nullptr)
        atmosphere->AddRef();
    if (m_atmosphere != nullptr)
        m_atmosphere->Release();
    m_atmosphere = atmosphere;
    if (atmosphere != nullptr) {
        // The atmosphere's sky model and ocean node are moved into this scene. Unlinking later
        // does not move them back out.
        if (c3DNode* sky = atmosphere->SkyModel())
            sky->SetScene(this);
        if (c3DOcean* ocean = atmosphere->Ocean())
            ocean->Node()->SetScene(this);
    }
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueSetSceneAtmosphere(*queue, m_cell, atmosphere != nullptr ? atmosphere->RenderCell() : nullptr);
}

void c3DScene::Render(const c3DSceneCameras& cameras)
{
    QueueRender(cameras, kRISceneSetB | kRISceneSetA);
}

void c3DScene::RenderDrawOnly(const c3DSceneCameras& cameras)
{
    QueueRender(cameras, kRISceneSetA);
}

void c3DScene::QueueRender(const c3DSceneCameras& cameras, uint32_t mode)
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    // A scene without a queue or a cell drops render requests silently.
    if (queue == nullptr || m_cell == nullptr)
        return;
    cRIRenderSceneRecord record{m_cell, mode, {}, {}};
    // All kRISceneMaxViews slots are copied, including empty ones. The render side therefore sees
    // null where no camera was given.
    std::copy_n(cameras.cameras, kRISceneMaxViews, record.cameras);
    std::copy_n(cameras.lodCameras, kRISceneMaxViews, record.lodCameras);
    EnqueueRenderScene(*queue, record);
}
