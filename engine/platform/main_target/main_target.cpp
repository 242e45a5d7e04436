/*
 * Relinks each reference, then sends {class index, code} from the target, so subscribers follow
 * every change. Object references are weak and read as null once their object is destroyed. The
 * spline and graph arrays are held as plain pointers.
 */
#include "engine/platform/main_target/main_target.h"

#include "engine/core/messages/message_server.h"
#include "engine/platform/context/window_render_link.h"

BRISOLT_REGISTER_CLASS(cMainTarget);

cMainTarget::cMainTarget()
{
    // The most recently constructed target becomes the instance.
    s_instance = this;
}

cMainTarget::~cMainTarget()
{
    // Clears the instance only while it still points here, so destroying an older target leaves a
    // newer one current.
    if (s_instance == this)
        s_instance = nullptr;
}

void cMainTarget::Announce(int32_t code)
{
    // Without a message server the reference is still relinked, but nothing is announced.
    if (cMessageServer* messages = cMessageServer::Instance())
        messages->Send(nullptr, this, {Class()->Index(), code});
}

void cMainTarget::Set(cWPtr& reference, cObject* object, int32_t code)
{
    // Relinks before announcing, so a subscriber that reads the getter sees the new object.
    reference = object;
    Announce(code);
}

void cMainTarget::SetScene(cObject* scene)
{
    Set(m_scene, scene, kMainTargetSceneSet);
}

void cMainTarget::SetRandomGenerator(cObject* generator)
{
    Set(m_randomGenerator, generator, kMainTargetRandomGeneratorSet);
}

void cMainTarget::SetLuaState(cObject* state)
{
    Set(m_luaState, state, kMainTargetLuaStateSet);
}

void cMainTarget::SetLayer(cObject* layer)
{
    Set(m_layer, layer, kMainTargetLayerSet);
}

void cMainTarget::SetGameCamera(cObject* camera)
{
    Set(m_gameCamera, camera, kMainTargetGameCameraSet);
}

void cMainTarget::SetMainWindow(cObject* window)
{
    m_mainWindow = window;
    if (cWindowRenderLink* link = cWindowRenderLink::Current())
        link->RecoverDevice();
    Announce(kMainTargetWindowSet);
    AnnounceScreenTexturesResized();
}

void cMainTarget::SetSplineList(const cSPtrArrayBase* splines)
{
    // Nothing in this class clears this pointer when the array is destroyed.
    m_splineList = splines;
    Announce(kMainTargetSplineListSet);
}

void cMainTarget::SetGraphList(const cSPtrArrayBase* graphs)
{
    m_graphList = graphs;
    Announce(kMainTargetGraphListSet);
}

void cMainTarget::AnnounceScreenTexturesResized()
{
    Announce(kMainTargetScreenTexturesResized);
}
