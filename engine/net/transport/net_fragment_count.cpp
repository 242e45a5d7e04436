#include "engine/net/transport/net_fragment_count.h"

#include <atomic>

namespace {

std::atomic<uint32_t> gFragmentedPackets{0};

}  // namespace

void CountNetFragmentedPacket()
{
    gFragmentedPackets.fetch_add(1, std::memory_order_relaxed);
}

uint32_t TakeNetFragmentedPackets()
{
    return gFragmentedPackets.exchange(0, std::memory_order_relaxed);
}
