#pragma once
// The count of packets that the reliable channels cut into fragments, process-wide, so that the
// game's run report can show fragmenting in play. Counting is lock-free: the network threads
// count, the main thread takes the count.

#include <cstdint>

// What was fragmented since the last take: the packets, and the middle fragments among their
// pieces (those between the head and the tail, which only a packet of three or more pieces has).
struct cNetFragmentCounts {
    uint32_t packets = 0;
    uint32_t middles = 0;
};

// One packet too large for a datagram went out as `fragments` fragments.
void CountNetFragmentedPacket(uint32_t fragments);
// The counts since the last take (or the start); they start again at 0.
cNetFragmentCounts TakeNetFragmentCounts();
