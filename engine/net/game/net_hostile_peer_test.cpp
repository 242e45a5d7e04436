// What a hostile peer can make the game's server do, each attack against the bound it must
// respect: a driven game server with the host's client on the switch and the test clock, and
// attackers that send what they like from their own loopback ports.

#include "engine/core/io/memory_stream.h"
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
    // Connects a game client of the engine's own, stepped with the others from then on; its
    // client id, -1 when it does not connect.
    int32_t ConnectHonest()
    {
        honest = std::make_unique<cDriven<cNetClient_Game>>();
        {
            cThreadLockGuard guard(honest->node->lock);
            honest->node->SetTransport(&honest->transport, cNetAddress{});
            honest->node->Connect(server.Address());
        }
        for (int step = 0; step < 300 && HonestState() != NetClientState::Connected; ++step)
            Tick();
        cThreadLockGuard guard(honest->node->lock);
        return honest->node->State() == NetClientState::Connected ? honest->node->OwnClientId() : -1;
    }
    NetClientState HonestState()
    {
        cThreadLockGuard guard(honest->node->lock);
        return honest->node->State();
    }
    // The server's record of the peer at the address, under the server's lock.
    template <typename Call>
    auto WithRecord(const cNetAddress& address, Call call)
    {
        cThreadLockGuard guard(server.node->lock);
        const int32_t at = server.node->FindRecord(address);
        return call(at >= 0 ? server.node->Record(at) : nullptr);
    }
    void Tick()
    {
        server.Step();
        host.Step();
        for (auto& peer : peers)
            peer->Step();
        if (honest && !honestStalls)
            honest->Step();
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
    std::unique_ptr<cDriven<cNetClient_Game>> honest;
    bool honestStalls = false;  // the honest client takes no step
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

// A Groupped datagram packing `count` packets of the type with the payload; with `sequence`,
// they take the channel's sequences from it on, in order (and it moves past them), else 0.
void SendPacked(cScriptedPeer& peer, uint16_t count, NetPacketType type, uint8_t channel = 0, const Bytes& payload = {},
                uint8_t* sequence = nullptr)
{
    cNetPacket* group = peer.pool.Acquire();
    group->WriteHeader(static_cast<uint8_t>(NetPacketType::Groupped), 0, 0);
    group->WriteU16(0);
    group->WriteU16(count);
    cNetPacket* packet = peer.pool.Acquire();
    for (uint16_t i = 0; i < count; ++i) {
        packet->WriteHeader(static_cast<uint8_t>(type), channel, sequence != nullptr ? (*sequence)++ : 0);
        packet->WriteBytes(payload.data(), static_cast<uint32_t>(payload.size()));
        packet->Finalize();
        group->WriteU16(static_cast<uint16_t>(packet->Size()));
        group->WriteBytes(packet->bytes.GetData(), packet->Size());
    }
    peer.pool.Release(packet);
    group->Finalize();
    peer.connection.SendRaw(group);
}

// The events the client queued since the last take, their messages released.
std::vector<NetEvent> TakeEvents(cNetClient& client)
{
    cNetEventRing ring;
    cByteArray data;
    {
        cThreadLockGuard guard(client.lock);
        client.TakeEvents(ring, data);
    }
    std::vector<NetEvent> events;
    while (!ring.IsEmpty()) {
        NetEvent event = ring.PopFront();
        if (event.message != nullptr)
            event.message->Release();
        event.message = nullptr;
        events.push_back(event);
    }
    return events;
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

// A connected client that floods the unreliable game channel, at a thousand times a game's
// rate, has at most kNetUnreliableRelayRate bytes a second of its packets relayed, beyond a first
// kNetUnreliableRelayBurst: of what the server's channel holds of it at a step, the newest within
// the budget are relayed and the older ones dropped and counted (surplus), so the relay does not
// pass the flood on to another client at its full rate. That client stays connected through the
// server's Ping of its idle link.
TEST_F(NetHostilePeer, AFloodOnTheUnreliableChannelIsRelayedWithinItsByteBudgetAndOtherLinksLast)
{
    cHostileScript script;
    cScriptedPeer& attacker = script.AddPeer();
    ASSERT_TRUE(Join(script, attacker));
    const int32_t honestId = script.ConnectHonest();
    ASSERT_GE(honestId, 0);
    // A message kind no class has: the honest client counts each relayed packet as malformed.
    const Bytes undecodable = {static_cast<uint8_t>(honestId), 0xFF, 1, 2};
    const uint64_t packetBytes = kNetPacketHeaderSize + undecodable.size();
    constexpr uint16_t kPacked = 20;
    constexpr int kDatagramsPerStep = 20;
    constexpr int kFloodSteps = 1000;   // 10 s: the server pings the idle honest link after 4 s
    TakeNetDrops();
    const uint64_t start = gNow;
    uint64_t mostRelayedInAStep = 0;
    uint64_t relayed = 0;
    uint64_t surplus = 0;
    for (int step = 0; step < kFloodSteps + 10; ++step) {
        for (int i = 0; i < kDatagramsPerStep && step < kFloodSteps; ++i)
            SendPacked(attacker, kPacked, NetPacketType::Data, 2, undecodable);
        script.Tick();
        const NetDropCounts drops = TakeNetDrops();
        mostRelayedInAStep = std::max<uint64_t>(mostRelayedInAStep, drops[size_t(NetDropKind::Malformed)]);
        relayed += drops[size_t(NetDropKind::Malformed)];
        surplus += drops[size_t(NetDropKind::Surplus)];
    }
    EXPECT_LE(mostRelayedInAStep * packetBytes, kNetUnreliableRelayBurst);
    EXPECT_LE(relayed * packetBytes, kNetUnreliableRelayBurst + (gNow - start) * kNetUnreliableRelayRate / 1000);
    EXPECT_GT(relayed * packetBytes, (gNow - start) * kNetUnreliableRelayRate / 1000 / 2) << "the budget is used";
    EXPECT_GT(surplus, relayed) << "what the budget does not cover is counted";
    EXPECT_EQ(script.HonestState(), NetClientState::Connected);
    EXPECT_EQ(script.WithRecord(script.honest->Address(), [](cNetServerClient* record) { return record->state; }),
              NetRecordState::Connected);
}

// A connected client that sends reliable packets on channel 1 faster than any game is dropped
// with Server_Kicked, which the other clients are told: one that floods the host, past its intake
// budget (the host's client would pass on to the others what addresses them), and one that sends
// within that budget to a client that takes nothing for a while (stalled), once the server holds
// kNetRelayHeldLimit bytes of its copies for that client. The other client stays connected, and
// what the host sends it after the drop still arrives.
TEST_F(NetHostilePeer, AReliableFloodDropsTheFlooderWhileOtherLinksLast)
{
    struct Case {
        const char* flood;
        bool toHost;            // else to the honest client
        uint16_t packetsPerStep;
        bool receiverStalls;
        bool pastHeldLimit;
    };
    const Case cases[] = {
        {"40 KB a step to the host", true, 40, false, false},
        {"1 KB a step to a client that stalls", false, 1, true, true},
    };
    for (const Case& c : cases) {
        cHostileScript script;
        cScriptedPeer& attacker = script.AddPeer();
        ASSERT_TRUE(Join(script, attacker));
        const int32_t attackerId = script.WithRecord(attacker.Address(), [](cNetServerClient* record) { return record->clientId; });
        const int32_t honestId = script.ConnectHonest();
        ASSERT_GE(honestId, 0) << c.flood;
        TakeEvents(*script.honest->node);
        // 1 KB messages of a kind no class has, each relayed to the honest client in two fragments.
        Bytes flood(1000, 0xFF);
        flood[0] = static_cast<uint8_t>(c.toHost ? 0 : honestId);
        uint8_t sequence = 1;
        auto state = [&] {
            return script.WithRecord(attacker.Address(), [](cNetServerClient* record) { return record->state; });
        };
        script.honestStalls = c.receiverStalls;
        uint32_t mostHeld = 0;
        for (int step = 0; step < 1000 && state() == NetRecordState::Connected; ++step) {
            SendPacked(attacker, c.packetsPerStep, NetPacketType::Data, 1, flood, &sequence);
            script.Tick();
            mostHeld = std::max(mostHeld, script.WithRecord(attacker.Address(), [&](cNetServerClient* record) {
                return script.server.node->HeldFrom(*record);
            }));
        }
        script.honestStalls = false;
        ASSERT_EQ(state(), NetRecordState::Disconnecting) << c.flood << ": the flooder is dropped";
        EXPECT_EQ(script.WithRecord(attacker.Address(), [](cNetServerClient* record) { return record->reason; }),
                  NetReason(NetDisconnectReason::Server_Kicked))
            << c.flood;
        EXPECT_LE(mostHeld, kNetRelayHeldLimit + 2 * kNetPacketReserve) << c.flood << ": one message past the limit at most";
        EXPECT_EQ(mostHeld > kNetRelayHeldLimit, c.pastHeldLimit) << c.flood;

        // The host's message to the honest client, after what is left of the flood.
        cNetMessage* message = new cNetMessage;
        message->AddRef();
        cMemoryStream stream;
        ASSERT_EQ(cNetMessage::Serialize(stream, *message), NetResult::OK);
        message->Release();
        {
            cThreadLockGuard guard(script.host.node->lock);
            ASSERT_EQ(script.host.node->SendData(honestId, static_cast<uint32_t>(stream.GetBytes().GetLength()),
                                                 stream.GetBytes().GetData(), true, 1),
                      NetResult::OK);
        }
        script.Run(10000);  // the server pings the honest link, idle on its side, after 4 s
        const std::vector<NetEvent> events = TakeEvents(*script.honest->node);
        auto seen = [&](NetEventKind kind, int32_t clientId, int32_t reason) {
            return std::any_of(events.begin(), events.end(), [&](const NetEvent& event) {
                return event.kind == kind && (clientId < 0 || event.clientId == clientId) &&
                       (reason < 0 || event.reason == reason);
            });
        };
        EXPECT_TRUE(seen(NetEventKind::PeerLeft, attackerId, NetReason(NetDisconnectReason::Server_Kicked)))
            << c.flood << ": the others are told why";
        EXPECT_TRUE(seen(NetEventKind::Message, -1, -1)) << c.flood << ": the host's message arrives";
        Bytes disconnect;
        ASSERT_GE(attacker.Count(NetPacketType::Disconnect, &disconnect), 1) << c.flood;
        EXPECT_EQ(Read32(disconnect, 0), uint32_t(NetReason(NetDisconnectReason::Server_Kicked))) << c.flood;
        EXPECT_EQ(script.HonestState(), NetClientState::Connected) << c.flood;
        EXPECT_EQ(script.WithRecord(script.honest->Address(), [](cNetServerClient* record) { return record->state; }),
                  NetRecordState::Connected)
            << c.flood;
    }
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
