#pragma once
// The count of packets that the reliable channels cut into fragments, process-wide, so that the
// game's run report can show fragmenting in play. Counting is lock-free: the network threads
// count, the main thread takes the count.

#include <cstdint>

// One packet too large for a datagram went out as fragments.
void CountNetFragmentedPacket();
// The packets fragmented since the last take (or the start); the count starts again at 0.
uint32_t TakeNetFragmentedPackets();
