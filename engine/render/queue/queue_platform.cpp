#include "engine/render/queue/queue_platform.h"

#include <atomic>

namespace {

std::atomic<cRIQueuePlatform*> gQueuePlatform{nullptr};

}  // namespace

cRIQueuePlatform* cRIQueuePlatform::Current()
{
    return gQueuePlatform.load(std::memory_order_acquire);
}

void cRIQueuePlatform::SetCurrent(cRIQueuePlatform* platform)
{
    gQueuePlatform.store(platform, std::memory_order_release);
}
