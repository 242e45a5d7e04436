/*
 * Two relaxed atomic counters are incremented by the sending threads and swapped to zero by the
 * taker.
 */
#include "engine/net/transport/net_fragment_count.h"

#include <atomic>

namespace {

std::atomic<uint32_t> gFragmentedPackets{0};
std::atomic<uint32_t> gMiddleFragments{0};

}  // namespace

void CountNetFragmentedPacket(uint32_t fragments)
{
    gFragmentedPackets.fetch_add(1, std::memory_order_relaxed);
    // A packet of n pieces has one head, one tail and n - 2 middles: 5 fragments add 3, and 2 add
    // none.
    if (fragments > 2)
        gMiddleFragments.fetch_add(fragments - 2, std::memory_order_relaxed);
}

cNetFragmentCounts TakeNetFragmentCounts()
{
    return {gFragmentedPackets.exchange(0, std::memory_order_relaxed), gMiddleFragments.exchange(0, std::memory_order_relaxed)};
}
