/*
 * Hands out network time in milliseconds: the clock set by SetNetClock if there is one, else
 * GetSynchronisedTime. The pointer is stored with release order and read with acquire order.
 */
#include "engine/net/transport/net_clock.h"

#include "engine/core/app/synchronised_clock.h"

#include <atomic>

namespace {

std::atomic<NetClockFunction> gClock{nullptr};

}  // namespace

uint64_t NetNow()
{
    NetClockFunction clock = gClock.load(std::memory_order_acquire);
    return clock != nullptr ? clock() : GetSynchronisedTime();
}

void SetNetClock(NetClockFunction clock)
{
    gClock.store(clock, std::memory_order_release);
}
