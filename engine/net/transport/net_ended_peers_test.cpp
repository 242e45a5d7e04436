#include "engine/net/transport/net_ended_peers.h"

#include <gtest/gtest.h>

namespace {

cNetAddress Peer(uint16_t port)
{
    return MakeNetAddress(NetIPv4(127, 0, 0, 1), port);
}

}  // namespace

// Each ended peer is kept for the memory's time from its end, an end again starting it anew;
// past the count, the one due to be forgotten first makes room.
TEST(NetEndedPeers, KeepsEachPeerForItsTimeAndMakesRoomWithTheOneDueFirst)
{
    cNetEndedPeers peers;
    const uint64_t start = 1000;
    EXPECT_FALSE(peers.Holds(Peer(5000), start)) << "empty";
    for (int32_t i = 0; i < kNetMaxEndedPeers; ++i)
        peers.Remember(Peer(static_cast<uint16_t>(5000 + i)), start + i);
    peers.Remember(Peer(5000), start + 100);   // the first ends again
    EXPECT_TRUE(peers.Holds(Peer(5000), start + kNetEndedPeerMemory + 99));
    EXPECT_FALSE(peers.Holds(Peer(5000), start + kNetEndedPeerMemory + 100));
    EXPECT_FALSE(peers.Holds(Peer(4999), start + 200)) << "never ended";

    peers.Remember(Peer(6000), start + 200);
    EXPECT_FALSE(peers.Holds(Peer(5001), start + 200)) << "the one due first made room";
    for (int32_t i = 2; i < kNetMaxEndedPeers; ++i)
        EXPECT_TRUE(peers.Holds(Peer(static_cast<uint16_t>(5000 + i)), start + 200)) << i;
    EXPECT_TRUE(peers.Holds(Peer(5000), start + 200));
    EXPECT_TRUE(peers.Holds(Peer(6000), start + 200));
}
