// The game's network classes: one-byte targets, the client id limit, browse answers, the two
// game channels between a hosting game API and remote game clients, and held messages.

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/net/api/net_api_test_support.h"
#include "engine/net/finder/net_finder_fixtures.h"
#include "engine/net/game/net_game_api.h"
#include "engine/net/game/net_game_client.h"
#include "engine/net/game/net_game_finder.h"
#include "engine/net/game/net_game_server.h"
#include "engine/net/game/net_game_target.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_startup.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace net_api_test;

namespace {
// Executions of the test messages, by their mark; main thread only.
std::vector<int32_t> gExecuted;
}  // namespace

// Executing one records its mark in gExecuted, which is how the tests see delivery and its order.
class cGameTestMessage : public cNetMessage {
    BRISOLT_CLASS(cGameTestMessage, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record);
    void Execute() override { gExecuted.push_back(mark); }
    int32_t mark = 0;
};

// Delivered even while the game API holds messages back.
class cGameUrgentMessage : public cGameTestMessage {
    BRISOLT_CLASS(cGameUrgentMessage, cGameTestMessage);

public:
    // The flag is set in the class's own default flags, the only place the game API honours it.
    cGameUrgentMessage() { flags = kDefaultFlags | kDeliverWhileHeld; }
};

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"

// mark is declared as the property Mark, so it travels in the serialised message, as the Marks
// checks rely on.
void cGameTestMessage::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("Mark", &cGameTestMessage::mark);
}
BRISOLT_REGISTER_CLASS(cGameTestMessage);
BRISOLT_REGISTER_CLASS(cGameUrgentMessage);

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a packet as if received from ipv4 on port 7000.
cNetPacket* PacketOf(cNetPacketPool& pool, const Bytes& bytes, uint32_t ipv4 = NetIPv4(127, 0, 0, 9))
{
    cNetPacket* packet = pool.Acquire();
    packet->InitFromDatagram(MakeNetAddress(ipv4, 7000), bytes.data(), static_cast<uint32_t>(bytes.size()));
    return packet;
}

TEST(NetGameTarget, TheTargetIsOneByteWith254And255ForEveryoneElseAndEveryone)
{
    struct Case {
        int32_t target;
        uint8_t byte;
    };
    cNetPacketPool pool;
    // Ids 0, 5 and 253 are written as themselves; -2 and -1 become 254 and 255 and read back
    // unchanged.
    for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{253, 253}, Case{-2, 254}, Case{-1, 255}}) {
        cNetPacket* packet = pool.Acquire();
        packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Data), 1, 0);
        ASSERT_EQ(WriteGameTarget(*packet, c.target), NetResult::OK);
        ASSERT_EQ(packet->Size(), kNetPacketHeaderSize + 1);
        EXPECT_EQ(packet->bytes[kNetPacketHeaderSize], c.byte) << c.target;
        // Rewinds reading to just past the header, where the target byte was written.
        packet->readPosition = kNetPacketHeaderSize;
        int32_t read = 99;
        EXPECT_EQ(ReadGameTarget(*packet, read), NetResult::OK);
        EXPECT_EQ(read, c.target);
        int32_t missing = 0;
        // A second read finds no byte left.
        EXPECT_EQ(ReadGameTarget(*packet, missing), NetResult::Packet_Read_NoData) << "no byte left";
        pool.Release(packet);
    }
}

TEST(NetGameServer, ClientIdsStayBelowTheOneByteTargets)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* game = static_cast<cNetServer_Game*>(cClassRecord::CreateInstance(cNetServer_Game::Class(), 12));
    game->AddRef();
    // With the address filter option, each AddAddressFilter call takes the id it names, so ids 1
    // to 252 are in use.
    game->description.options = kNetHostAddressFilter;
    for (int32_t id = 1; id < 253; ++id)
        ASSERT_EQ(game->AddAddressFilter(MakeNetAddress(NetIPv4(10, 0, 0, static_cast<uint8_t>(id)), 1), id),
                  NetResult::OK);
    EXPECT_EQ(game->AllocateClientId(), 253);
    ASSERT_EQ(game->AddAddressFilter(MakeNetAddress(NetIPv4(10, 0, 1, 0), 1), 253), NetResult::OK);
    // Once 253 is taken the base would offer 254, which the game turns into -1.
    EXPECT_EQ(game->AllocateClientId(), -1) << "254 would read as \"every client but the sender\"";
    game->Release();
}

TEST(NetGameFinder, AGameRecordHoldsTheServersNameAndClientCounts)
{
    NetTuning().ProtocolIdentity = {'Z', 'N'};
    // The payload after the header is 4 + 2 identity bytes, 4 + 3 name bytes, 4 for the maximum
    // and 4 for the clients: 21 bytes.
    Bytes full = finder_fixtures::GameInformation({'Z', 'N'}, "RIG", 8, 4);
    struct Case {
        const char* why;
        size_t cut;     // bytes removed from the end before the packet is sealed again
        NetResult expected;
    };
    // Cutting 1 leaves 3 bytes of clients; 8 removes both counts; 10 also takes 2 of the name's 3
    // bytes; 15 removes both counts, the name and its length.
    const Case cases[] = {
        {"complete", 0, NetResult::OK},
        {"connected clients cut short", 1, NetResult::Packet_Read_NoData},
        {"no maximum", 8, NetResult::Packet_Read_NoData},
        {"name cut short", 10, NetResult::Packet_Read_NoData},
        {"no name length", 15, NetResult::Packet_Read_NoData},
    };
    cNetPacketPool pool;
    cNetServerFinder_Game finder;
    for (const Case& c : cases) {
        // The header is stripped and the payload rebuilt as a type 1 packet, so every cut packet
        // still has a well-formed header.
        Bytes payload(full.begin() + kNetPacketHeaderSize, full.end() - static_cast<std::ptrdiff_t>(c.cut));
        cNetPacket* packet = PacketOf(pool, finder_fixtures::Packet(1, payload));
        cNetServerRecord_Game record;
        EXPECT_EQ(finder.ParseInformation(record, *packet), c.expected) << c.why;
        if (c.expected == NetResult::OK) {
            EXPECT_STREQ(record.text.CStr(), "RIG");
            EXPECT_EQ(record.maxClients, 8u);
            EXPECT_EQ(record.clients, 4u);
        }
        pool.Release(packet);
    }
    NetTuning().ProtocolIdentity.clear();
}

uint16_t TestPort()
{
    // Derives a port from 30000 to 49999 from the process id; pid 1000 gives 30000 + 11003 =
    // 41003.
    return static_cast<uint16_t>(30000 + (getpid() * 11 + 3) % 20000);
}

// A hosting game API with remote game clients on loopback UDP.
class NetGameSession : public NetMessageSuite {
protected:
    void SetUp() override
    {
        gExecuted.clear();
        // Tuning is reset whole, so nothing set by another test carries over.
        NetTuning() = cNetTuning{};
        NetTuning().ConnectAttempts = 1;
        NetTuning().DefaultPort = TestPort();
        // A stopping host waits until its clients' records have lingered out; a short linger
        // still sends each client its Disconnect first.
        NetTuning().ServerDisconnectLinger = kTestDisconnectLinger;
        // Services are created before the API and, in TearDown, destroyed after it.
        services = std::make_unique<cServices>();
        api = std::make_unique<cNetAPI_Game>();
    }
    void TearDown() override
    {
        api.reset();
        remote.clear();
        services.reset();
        NetTuning() = cNetTuning{};
    }

    // Hosts with room for `maxClients` and connects that many remote clients.
    void HostWith(int count, uint32_t maxClients = 8)
    {
        NetHostParams params;
        params.maxClients = maxClients;
        ASSERT_EQ(api->Host(&params), NetResult::OK);
        ASSERT_TRUE(api->Holding()) << "a host holds messages from the start";
        for (int i = 0; i < count; ++i) {
            remote.push_back(std::make_unique<cBareClient>());
            ASSERT_TRUE(remote.back()->Start(NetIPv4(127, 0, 0, 1)));
            remote.back()->Connect(MakeNetAddress(NetIPv4(127, 0, 0, 1), NetTuning().DefaultPort));
        }
        // count + 1 peers: the remote clients plus the host's own client.
        ASSERT_TRUE(services->TickUntil([&] { return api->PeerCount() == count + 1; }));
        for (auto& client : remote)
            ASSERT_TRUE(SpinUntil([&] { return client->Saw(NetEventKind::Connected); }));
    }
    // Serialises a test message with the mark and sends it from the client.
    static NetResult Send(cBareClient& from, bool urgent, int32_t mark, int32_t target, uint8_t channel,
                          uint8_t wireFlags = 0)
    {
        // urgent picks the subclass whose default flags hold kDeliverWhileHeld. wireFlags are
        // added only to this instance's flags, which travel in the serialised bytes.
        cGameTestMessage* message = urgent ? new cGameUrgentMessage : new cGameTestMessage;
        message->AddRef();
        message->mark = mark;
        message->flags |= wireFlags;
        cMemoryStream stream;
        NetResult result = cNetMessage::Serialize(stream, *message);
        // The local reference is dropped once the bytes exist; only the serialised copy is sent.
        message->Release();
        if (result != NetResult::OK)
            return result;
        return SendBytes(from, Bytes(stream.GetBytes().GetData(), stream.GetBytes().GetData() + stream.GetBytes().GetLength()),
                         target, channel);
    }
    static NetResult SendBytes(cBareClient& from, const Bytes& bytes, int32_t target, uint8_t channel)
    {
        cThreadLockGuard guard(from.client->lock);
        return from.client->SendData(target, static_cast<uint32_t>(bytes.size()), bytes.data(), true, channel);
    }
    static int Marks(cBareClient& client, int32_t mark)
    {
        // Collects what the client received before counting, so repeated calls inside SpinUntil
        // see new messages.
        client.Collect();
        int count = 0;
        for (const cNetMessage* message : client.messages)
            count += message->IsA(cGameTestMessage::Class()) && static_cast<const cGameTestMessage*>(message)->mark == mark;
        return count;
    }
    static int Executed(int32_t mark) { return static_cast<int>(std::count(gExecuted.begin(), gExecuted.end(), mark)); }

    std::unique_ptr<cServices> services;
    std::unique_ptr<cNetAPI_Game> api;
    std::vector<std::unique_ptr<cBareClient>> remote;
};

// Every thread the game API starts uses the game classes, and the API's type code is 2.
TEST_F(NetGameSession, TheThreadsStartAsTheGameClasses)
{
    HostWith(1);
    EXPECT_TRUE(api->Server()->IsA(cNetServer_Game::Class()));
    EXPECT_TRUE(api->Client()->IsA(cNetClient_Game::Class()));
    EXPECT_TRUE(remote[0]->client->IsA(cNetClient_Game::Class()));
    EXPECT_EQ(api->GetTypeCode(), 2);
}

TEST_F(NetGameSession, HeldMessagesWaitForTheGameTickUnlessTheirClassSaysOtherwise)
{
    HostWith(1);
    // Pauses scheduler group 2, where the game tick that releases held messages runs.
    services->scheduler.PauseGroup(2, 1);
    ASSERT_EQ(Send(*remote[0], false, 1, 0, 1), NetResult::OK);
    ASSERT_TRUE(services->TickUntil([&] { return api->HeldCount() == 1; }));
    EXPECT_EQ(Executed(1), 0);
    // The same class as mark 1, but with kDeliverWhileHeld set only on the wire, so it is held
    // too.
    ASSERT_EQ(Send(*remote[0], false, 8, 0, 1, cNetMessage::kDeliverWhileHeld), NetResult::OK);
    ASSERT_TRUE(services->TickUntil([&] { return api->HeldCount() == 2; }))
        << "the flag a peer sets on the wire does not skip the hold";
    EXPECT_EQ(Executed(8), 0);
    // The urgent class is dispatched during the API's update while the other two stay held.
    ASSERT_EQ(Send(*remote[0], true, 2, 0, 1), NetResult::OK);
    ASSERT_TRUE(services->TickUntil([&] { return Executed(2) == 1; })) << "delivered during the API's update";
    EXPECT_EQ(api->HeldCount(), 2);
    services->scheduler.ResumeGroup(2, 1);
    ASSERT_TRUE(services->TickUntil([&] { return Executed(1) == 1 && Executed(8) == 1; }));
    EXPECT_EQ(api->HeldCount(), 0);
    // Mark 1 arrived first, so it must execute first.
    EXPECT_LT(std::find(gExecuted.begin(), gExecuted.end(), 1), std::find(gExecuted.begin(), gExecuted.end(), 8))
        << "held messages are delivered in arrival order";
}

TEST_F(NetGameSession, ReleasingPendingEntriesDeliversTheHeldMessagesAtOnce)
{
    HostWith(1);
    services->scheduler.PauseGroup(2, 1);
    ASSERT_EQ(Send(*remote[0], false, 4, 0, 1), NetResult::OK);
    ASSERT_TRUE(services->TickUntil([&] { return api->HeldCount() == 1; }));
    // Called through the base reference to reach the game API's override.
    cNetAPI& engineApi = *api;
    engineApi.ReleasePendingEntries();
    EXPECT_EQ(Executed(4), 1) << "without the game tick";
    EXPECT_EQ(api->HeldCount(), 0);
    services->scheduler.ResumeGroup(2, 1);
}

TEST_F(NetGameSession, StoppingDropsHeldMessagesUndelivered)
{
    HostWith(1);
    services->scheduler.PauseGroup(2, 1);
    ASSERT_EQ(Send(*remote[0], false, 3, 0, 2), NetResult::OK);
    ASSERT_TRUE(services->TickUntil([&] { return api->HeldCount() == 1; }));
    // Stopping while the tick is paused drops the held message, and resuming later delivers
    // nothing.
    EXPECT_EQ(api->StopHosting(true), NetResult::OK);
    EXPECT_EQ(api->HeldCount(), 0);
    EXPECT_FALSE(api->Holding());
    services->scheduler.ResumeGroup(2, 1);
    services->Tick();
    EXPECT_EQ(Executed(3), 0);
}

TEST_F(NetGameSession, GameChannelsRelayByTheOneByteTarget)
{
    HostWith(2);
    // Target -2 from remote 0: remote 1 gets it and remote 0 must not, as checked below.
    ASSERT_EQ(Send(*remote[0], false, 4, -2, 2), NetResult::OK);
    ASSERT_TRUE(SpinUntil([&] { return Marks(*remote[1], 4) == 1; })) << "254 reaches every other client";
    ASSERT_EQ(Send(*remote[0], false, 5, -1, 2), NetResult::OK);
    ASSERT_TRUE(SpinUntil([&] { return Marks(*remote[0], 5) == 1 && Marks(*remote[1], 5) == 1; }))
        << "255 reaches the sender too";
    // The host executes both as well, through its own client after the game tick.
    ASSERT_TRUE(services->TickUntil([&] { return Executed(4) == 1 && Executed(5) == 1; })) << "and the host";
    EXPECT_EQ(Marks(*remote[0], 4), 0);
    // A client id as the target, sent on channel 1, reaches just that client.
    ASSERT_EQ(Send(*remote[1], false, 6, remote[0]->OwnId(), 1), NetResult::OK);
    ASSERT_TRUE(SpinUntil([&] { return Marks(*remote[0], 6) == 1; })) << "a client id on channel 1";
}

// Any client can relay bytes to another: a message that cannot be decoded is dropped and counted
// on every channel, and the receiver stays connected.
TEST_F(NetGameSession, AMalformedPacketOnAnyChannelIsDroppedAndCounted)
{
    HostWith(2);
    TakeNetDrops();
    const Bytes garbage = {0xFF, 0x01, 0x02};
    // On each of channels 0, 1 and 2, garbage goes first and a valid message after it; the valid
    // one arriving shows remote 1 stayed connected.
    for (uint8_t channel = 0; channel < 3; ++channel) {
        ASSERT_EQ(SendBytes(*remote[0], garbage, remote[1]->OwnId(), channel), NetResult::OK);
        ASSERT_EQ(Send(*remote[0], false, 7 + channel, remote[1]->OwnId(), 1), NetResult::OK);
        ASSERT_TRUE(SpinUntil([&] { return Marks(*remote[1], 7 + channel) == 1; }))
            << "still connected after garbage on channel " << int(channel);
    }
    EXPECT_FALSE(remote[1]->Saw(NetEventKind::Disconnected, static_cast<int32_t>(NetDisconnectReason::BadProtocol)));
    uint32_t malformed = 0;
    // TakeNetDrops empties the counts on each call, so the spin adds them up until the three
    // garbage packets are seen.
    SpinUntil([&] { return (malformed += TakeNetDrops()[size_t(NetDropKind::Malformed)]) >= 3; });
    EXPECT_EQ(malformed, 3u);
}

TEST_F(NetGameSession, TheServerAnswersABrowseWithItsNameAndClientCounts)
{
    HostWith(3, 8);
    cNetTransport transport;
    // The finder's transport binds DefaultPort + 1 and broadcasts to DefaultPort, where the host
    // listens.
    ASSERT_EQ(transport.Open(kNetTransportUdpBroadcast, static_cast<uint16_t>(NetTuning().DefaultPort + 1),
                             NetIPv4(127, 0, 0, 1)),
              NetResult::OK);
    auto* finder = static_cast<cNetServerFinder_Game*>(cClassRecord::CreateInstance(cNetServerFinder_Game::Class(), 12));
    finder->AddRef();
    finder->SetBroadcastTarget(&transport, NetTuning().DefaultPort);
    ASSERT_TRUE(SpinUntil([&] {
        uint8_t buffer[2048];
        uint32_t size = sizeof buffer;
        cNetAddress source;
        // Every answer received is fed to the finder, and the finder is pumped until one record
        // exists.
        while (transport.ReceiveFrom(buffer, size, &source) == NetResult::OK) {
            cNetInterface::PushDatagram(finder, size, buffer, source);
            size = sizeof buffer;
        }
        cThreadLockGuard guard(finder->lock);
        finder->Pump(true);
        return finder->RecordCount() == 1;
    }));
    const auto& record = static_cast<const cNetServerRecord_Game&>(finder->Record(0));
    EXPECT_EQ(record.maxClients, 8u);
    // The host's own client plus three remote clients makes 4, and the maximum is the 8 passed to
    // HostWith.
    EXPECT_EQ(record.clients, 4u) << "three remote clients and the host's own";
    EXPECT_STREQ(record.text.CStr(), ComputerName());
    finder->Release();
}

}  // namespace
