/*
 * Keeps a render scene's root nodes in sets and culls them by view mode. AddNode and RemoveNode
 * update the roots and sets A or C under the lock, RebuildSets refills A (and B with the mode on)
 * from the roots, and Render culls B and then A against the request's cameras.
 */
#include "engine/render/scene/ri_scene.h"

#include "engine/render/scene/ri_node.h"

void cRIScene::AddNode(cRINode* node)
{
    cThreadLockGuard guard(m_lock);
    m_roots.Insert(node);
    if (node->HasFlags(kRINodeSetC))
        m_setC.Insert(node);
    else
        m_setA.Insert(node);
}

void cRIScene::RemoveNode(cRINode* node)
{
    cThreadLockGuard guard(m_lock);
    // Only a node found among the roots is taken out of the other sets, so removing it a second
    // time does nothing.
    if (!m_roots.Remove(node))
        return;
    if (!m_setA.Remove(node))
        m_setC.Remove(node);
}

void cRIScene::RebuildSets(bool switch4Mode)
{
    m_setA.Clear();
    if (switch4Mode) {
        m_setB.Clear();
        m_roots.ForEach([this](cRINode* root) { (root->HasFlags(kRINodeSetB) ? m_setB : m_setA).Insert(root); });
    } else {
        m_roots.ForEach([this](cRINode* root) {
            if (!root->HasFlags(kRINodeSetC))
                m_setA.Insert(root);
        });
    }
}

void cRIScene::Render(const cRISceneViews& views)
{
    if (views.count < 1 || views.cameras[0] == nullptr)
        return;
    if (cRISceneAtmosphere* atmosphere = Atmosphere())
        atmosphere->Apply(*views.cameras[0]);
    // Each root is culled against every camera with mask 0, so a root held in both B and A is
    // culled twice.
    const auto cull = [&views](cRINode* root) { root->Cull(views.cameras, 0, views.lodCameras, views.count); };
    if (views.mode & kRISceneSetB)
        m_setB.ForEach(cull);
    if (views.mode & kRISceneSetA)
        m_setA.ForEach(cull);
}
