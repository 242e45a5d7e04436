/*
 * Keeps the main target's view and window as weak references and announces each change through the
 * message server.
 */
#include "engine/world/main_target.h"

#include "engine/core/messages/message_server.h"
#include "engine/render/queue/rc3d_to_ri.h"

BRISOLT_REGISTER_CLASS(cMainTarget);

namespace {

void Announce(cMainTarget* target, int32_t code)
{
    if (cMessageServer* messages = cMessageServer::Instance())
        messages->Send(nullptr, target, {cMainTarget::Class()->Index(), code});
}

}  // namespace

cMainTarget::cMainTarget()
{
    s_instance = this;
}

cMainTarget::~cMainTarget()
{
    // Clears only while this target is still the registered one, so destroying an older target
    // leaves a newer one registered.
    if (s_instance == this)
        s_instance = nullptr;
}

void cMainTarget::SetView(cObject* view)
{
    m_view = view;
    Announce(this, kMainTargetViewChanged);
}

void cMainTarget::SetWindow(cObject* window)
{
    m_window = window;
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        queue->RecoverDevice();
    Announce(this, kMainTargetWindowChanged);
}
