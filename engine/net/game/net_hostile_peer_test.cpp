// What a hostile peer can make the game's server do, each attack against the bound it must
// respect: a driven game server with the host's client on the switch and the test clock, and
// attackers that send what they like from their own loopback ports.

#include "engine/net/game/net_game_client.h"
#include "engine/net/game/net_game_server.h"
#include "engine/net/handshake/net_scripted_peer.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_tuning.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace net_script;
using net_test::gNow;

namespace {

constexpr uint32_t kKey = 128;
constexpr uint32_t kLargePayload = 60000;

class cHostileScript {
public:
    cHostileScript()
    {
        cThreadLockGuard guard(server.node->lock);
        server.node->JoinLocalClient(host.node, &server.transport, nullptr);
    }

    cScriptedPeer& AddPeer()
    {
        peers.push_back(std::make_unique<cScriptedPeer>());
        peers.back()->Connect(server.Address());
        return *peers.back();
    }
    void Tick()
    {
        server.Step();
        host.Step();
        for (auto& peer : peers)
            peer->Step();
        gNow += 10;
        mostHeld = std::max(mostHeld, HeldBytes());
    }
    void Run(uint64_t milliseconds)
    {
        for (uint64_t t = 0; t < milliseconds; t += 10)
            Tick();
    }
    // The buffer bytes of the server's packets, in its pool and its receive queue.
    uint64_t HeldBytes()
    {
        cThreadLockGuard guard(server.node->lock);
        cThreadLockGuard queueGuard(server.node->receiveQueue.lock);
        return server.node->pool.BufferBytes() + server.node->receiveQueue.pool.BufferBytes();
    }
    // ServerInformation datagrams the server sent to the peer.
    int32_t AnswersTo(const cScriptedPeer& peer) const
    {
        int32_t count = 0;
        for (const cSwitchRecord& record : net.network.Log()) {
            count += record.fromPort == server.transport.port && record.toPort == peer.transport.port &&
                             record.bytes.size() > 2 &&
                             record.bytes[2] == static_cast<uint8_t>(NetPacketType::ServerInformation)
                         ? 1
                         : 0;
        }
        return count;
    }

    cScriptedNetwork net;
    cDriven<cNetServer_Game> server;
    cDriven<cNetClient_Game> host{false};
    std::vector<std::unique_ptr<cScriptedPeer>> peers;
    uint64_t mostHeld = 0;
};

constexpr uint8_t kOwnKeyByte = 7;

void SendHello(cScriptedPeer& peer)
{
    Bytes hello;
    Append32(hello, 0);
    hello.resize(4 + kKey, kOwnKeyByte);
    peer.Send(NetPacketType::Hello, hello);
}

// Runs the handshake to the end; false when the server's Connect does not come.
bool Join(cHostileScript& script, cScriptedPeer& peer)
{
    SendHello(peer);
    for (int step = 0; step < 100 && peer.Count(NetPacketType::Welcome) == 0; ++step)
        script.Tick();
    Bytes auth;
    if (peer.Count(NetPacketType::Welcome, &auth) == 0)
        return false;
    Bytes connect;
    for (uint8_t byte : auth)
        connect.push_back(static_cast<uint8_t>(byte ^ kOwnKeyByte));
    AppendBytes(connect, Blob({}));
    peer.Send(NetPacketType::Connect, connect);
    for (int step = 0; step < 100 && peer.Count(NetPacketType::Connect) == 0; ++step)
        script.Tick();
    return peer.Count(NetPacketType::Connect) == 1;
}

// A Groupped datagram packing `count` copies of one packet.
void SendPacked(cScriptedPeer& peer, uint16_t count, NetPacketType type, uint8_t channel = 0, const Bytes& payload = {})
{
    cNetPacket* packet = peer.pool.Acquire();
    packet->WriteHeader(static_cast<uint8_t>(type), channel, 0);
    packet->WriteBytes(payload.data(), static_cast<uint32_t>(payload.size()));
    packet->Finalize();
    cNetPacket* group = peer.pool.Acquire();
    group->WriteHeader(static_cast<uint8_t>(NetPacketType::Groupped), 0, 0);
    group->WriteU16(0);
    group->WriteU16(count);
    for (uint16_t i = 0; i < count; ++i) {
        group->WriteU16(static_cast<uint16_t>(packet->Size()));
        group->WriteBytes(packet->bytes.GetData(), packet->Size());
    }
    group->Finalize();
    peer.pool.Release(packet);
    peer.connection.SendRaw(group);
}

// A Hello, then large packets on the channel while the handshake waits for Connect; the most
// bytes the server held at any step.
uint64_t PreLoginFlood(cHostileScript& script, uint8_t channel)
{
    cScriptedPeer& attacker = script.AddPeer();
    SendHello(attacker);
    script.Run(50);
    Bytes large(kLargePayload, 0x5A);
    uint8_t sequence = 2;   // channel 0 carried the Hello as 1
    for (int burst = 0; burst < 20; ++burst) {
        for (int i = 0; i < 100; ++i)
            attacker.SendRaw(NetPacketType::Data, channel, channel == 0 ? sequence++ : 1, large);
        script.Tick();
    }
    script.Run(100);
    return script.mostHeld;
}

class NetHostilePeer : public NetTunedMessageSuite {};

TEST_F(NetHostilePeer, EachAttackStaysWithinItsBound)
{
    struct Case {
        const char* attack;
        const char* measure;
        std::function<uint64_t(cHostileScript&)> run;
        uint64_t bound;
    };
    const Case cases[] = {
        {"handshake flood: 16 half-open handshakes that acknowledge and send junk their channels drop",
         "ms from the flood's Hellos until a real client is welcomed",
         [](cHostileScript& script) -> uint64_t {
             std::vector<cScriptedPeer*> crowd;
             for (int i = 0; i < kNetMaxPendingRecords; ++i) {
                 crowd.push_back(&script.AddPeer());
                 SendHello(*crowd.back());
             }
             uint64_t start = gNow;
             // Its Hello, dropped for want of room, is resent by its channel every 400 ms.
             cScriptedPeer& real = script.AddPeer();
             SendHello(real);
             while (real.Count(NetPacketType::Welcome) == 0 && gNow - start < 10000) {
                 for (cScriptedPeer* peer : crowd)
                     peer->SendRaw(NetPacketType::Ping, 0, 100, Bytes(8, 0));
                 script.Run(100);
             }
             return gNow - start;
         },
         NetTuning().HandshakeTimeout + NetTuning().ServerWorkerPeriod + 400},
        {"pre-login flood on channel 0", "most bytes held",
         [](cHostileScript& script) { return PreLoginFlood(script, 0); }, 1u << 20},
        {"pre-login flood on channel 1", "most bytes held",
         [](cHostileScript& script) { return PreLoginFlood(script, 1); }, 1u << 20},
        {"pre-login flood on channel 2", "most bytes held",
         [](cHostileScript& script) { return PreLoginFlood(script, 2); }, 1u << 20},
        {"fragment hold: a connected client sends a Fragment_Head of a large packet and nothing after it",
         "bytes held beyond the start once the resend time-out has passed",
         [](cHostileScript& script) -> uint64_t {
             cScriptedPeer& attacker = script.AddPeer();
             EXPECT_TRUE(Join(script, attacker));
             uint64_t before = script.HeldBytes();
             Bytes head;
             Append32(head, kLargePayload);
             head.resize(4 + 900, 1);
             attacker.Send(NetPacketType::Fragment_Head, head);
             script.Run(50);
             EXPECT_GE(script.HeldBytes(), kLargePayload) << "the reassembly runs";
             script.Run(12 * 400 + 50);
             uint64_t after = script.HeldBytes();
             return after > before ? after - before : 0;
         },
         kNetPacketKeptCapacity},
        {"browse amplification: two datagrams of 4,000 packed ServerBrowse packets, 100 ms apart",
         "ServerInformation replies",
         [](cHostileScript& script) -> uint64_t {
             cScriptedPeer& attacker = script.AddPeer();
             SendPacked(attacker, 4000, NetPacketType::ServerBrowse);
             script.Run(100);
             SendPacked(attacker, 4000, NetPacketType::ServerBrowse);
             script.Run(100);
             return static_cast<uint64_t>(script.AnswersTo(attacker));
         },
         1},
    };
    for (const Case& c : cases) {
        cHostileScript script;
        uint64_t measured = c.run(script);
        EXPECT_LE(measured, c.bound) << c.attack << ": " << c.measure;
    }
}

TEST_F(NetHostilePeer, ABrowsingFinderIsAnsweredOncePerPeriod)
{
    cHostileScript script;
    cScriptedPeer& finder = script.AddPeer();
    for (int second = 0; second < 3; ++second) {
        finder.SendRaw(NetPacketType::ServerBrowse, 0, 0, {});
        script.Run(1000);
    }
    EXPECT_EQ(script.AnswersTo(finder), 3);
}

// A connected client that floods the unreliable game channel, at a few hundred times a game's
// rate, has at most kNetChannelReceivePackets of its packets relayed per server step: the
// surplus is dropped and counted, so the relay does not pass the flood on to another client at
// its full rate. That client stays connected through the server's Ping of its idle link.
TEST_F(NetHostilePeer, AFloodOnTheUnreliableChannelIsRelayedWithinItsBoundAndOtherLinksLast)
{
    cHostileScript script;
    cScriptedPeer& attacker = script.AddPeer();
    ASSERT_TRUE(Join(script, attacker));
    cDriven<cNetClient_Game> honest;
    {
        cThreadLockGuard guard(honest.node->lock);
        honest.node->SetTransport(&honest.transport, cNetAddress{});
        honest.node->Connect(script.server.Address());
    }
    auto state = [&] {
        cThreadLockGuard guard(honest.node->lock);
        return honest.node->State();
    };
    for (int step = 0; step < 300 && state() != NetClientState::Connected; ++step) {
        script.Tick();
        honest.Step();
    }
    ASSERT_EQ(state(), NetClientState::Connected);
    int32_t honestId = 0;
    {
        cThreadLockGuard guard(honest.node->lock);
        honestId = honest.node->OwnClientId();
    }
    // A message kind no class has: the honest client counts each relayed packet as malformed.
    const Bytes undecodable = {static_cast<uint8_t>(honestId), 0xFF, 1, 2};
    constexpr uint16_t kPacked = 20;
    constexpr int kDatagramsPerStep = 20;
    constexpr int kFloodSteps = 1000;   // 10 s: the server pings the idle honest link after 4 s
    TakeNetDrops();
    uint32_t mostRelayedInAStep = 0;
    uint64_t relayed = 0;
    uint64_t surplus = 0;
    for (int step = 0; step < kFloodSteps + 10; ++step) {
        for (int i = 0; i < kDatagramsPerStep && step < kFloodSteps; ++i)
            SendPacked(attacker, kPacked, NetPacketType::Data, 2, undecodable);
        script.Tick();
        honest.Step();
        const NetDropCounts drops = TakeNetDrops();
        mostRelayedInAStep = std::max(mostRelayedInAStep, drops[size_t(NetDropKind::Malformed)]);
        relayed += drops[size_t(NetDropKind::Malformed)];
        surplus += drops[size_t(NetDropKind::Surplus)];
    }
    EXPECT_LE(mostRelayedInAStep, uint32_t(kNetChannelReceivePackets));
    EXPECT_GT(relayed, 0u);
    EXPECT_EQ(relayed + surplus, uint64_t{kFloodSteps} * kDatagramsPerStep * kPacked)
        << "every flooded packet is either relayed or counted as surplus";
    EXPECT_EQ(state(), NetClientState::Connected);
    cThreadLockGuard guard(script.server.node->lock);
    const int32_t at = script.server.node->FindRecord(honest.Address());
    ASSERT_GE(at, 0);
    EXPECT_EQ(script.server.node->Record(at)->state, NetRecordState::Connected);
}

// A UDP datagram takes up to 64 KB, a relayed copy must fit a datagram of its own: a packet on
// the unreliable game channel too large for that is refused for every receiver, the host's own
// client too (which would otherwise take it from the in-process hand-over), and counted once.
TEST_F(NetHostilePeer, ARelayedPacketTooLargeForADatagramIsRefusedForEveryoneAndCountedOnce)
{
    struct Case {
        const char* to;
        uint8_t target;
    };
    const Case cases[] = {{"every client", 255}, {"the host alone", 0}};
    for (const Case& c : cases) {
        cHostileScript script;
        cScriptedPeer& sender = script.AddPeer();
        ASSERT_TRUE(Join(script, sender));
        cScriptedPeer& other = script.AddPeer();
        ASSERT_TRUE(Join(script, other));
        TakeNetDrops();
        Bytes large(8000, 0x5A);
        large[0] = c.target;
        sender.SendRaw(NetPacketType::Data, 2, 1, large);
        script.Run(100);
        const NetDropCounts drops = TakeNetDrops();
        EXPECT_EQ(drops[size_t(NetDropKind::Oversized)], 1u) << c.to;
        EXPECT_EQ(drops[size_t(NetDropKind::Malformed)], 0u) << c.to << ": no copy reached a client to be decoded";
        EXPECT_EQ(other.Count(NetPacketType::Data), 0) << c.to;
    }
}

}  // namespace
