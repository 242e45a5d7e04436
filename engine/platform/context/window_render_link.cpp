/*
 * Holds the registered render link; Current returns the link last passed to SetCurrent.
 */
#include "engine/platform/context/window_render_link.h"

#include "engine/core/app/current_instance.h"

namespace {

cCurrentInstance<cWindowRenderLink> gWindowRenderLink;

}  // namespace

cWindowRenderLink* cWindowRenderLink::Current()
{
    return gWindowRenderLink.Get();
}

void cWindowRenderLink::SetCurrent(cWindowRenderLink* link)
{
    gWindowRenderLink.Set(link);
}
