/*
 * Keeps the registered render platform in one namespace-scope cCurrentInstance holder, which
 * Current reads and SetCurrent replaces.
 */
#include "engine/render/queue/queue_platform.h"

#include "engine/core/app/current_instance.h"

namespace {

cCurrentInstance<cRIQueuePlatform> gQueuePlatform;

}  // namespace

cRIQueuePlatform* cRIQueuePlatform::Current()
{
    return gQueuePlatform.Get();
}

void cRIQueuePlatform::SetCurrent(cRIQueuePlatform* platform)
{
    gQueuePlatform.Set(platform);
}
