/*
 * Drives a cNetClient over a scripted network against a scripted server peer, stepping both in 10
 * ms ticks of the shared test clock gNow. The tests check the handshake, refusals and retries,
 * pings, control packets, sending, and the counting of unknown senders. cClientScript builds the
 * pair and starts the handshake in its constructor; its Reach helpers advance to each handshake
 * state by feeding the server's Welcome and Connect. Its TakeEvents drains the client's event ring
 * under the lock, copies each event's data out of the shared buffer, dispatches any message and
 * keeps every event in `taken` for Find. cClientTestMessage records its Count when executed, so a
 * Data packet can be traced to Execute.
 */
#include "engine/net/client/net_client.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/net/handshake/net_scripted_peer.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_tuning.h"

#include <functional>
#include <gtest/gtest.h>

using namespace net_script;
using net_test::gNow;

namespace {

// Key length in bytes: a Hello payload is 4 bytes plus this, a Welcome's challenge is this long,
// and a Connect's check takes this many bytes.
constexpr uint32_t kKey = 128;

// A NetEvent whose data has been copied out of the event data buffer, so it outlives the buffer
// that TakeEvents fills.
struct cTakenEvent {
    NetEventKind kind;
    int32_t clientId;
    cNetAddress address;
    int32_t reason;
    int32_t ping;
    Bytes data;
};

// A client on the switch with a scripted server.
class cClientScript {
public:
    // The server connects first so that it is ready for the client's address. SetLocalData takes
    // the interface lock itself, so it runs before the guard; the transport and Connect then run
    // under the lock like every other operation. The default data 'm','e' comes back at the end of
    // the client's Connect.
    explicit cClientScript(const Bytes& localData = {'m', 'e'})
    {
        server.Connect(client.Address());
        client.node->SetLocalData(localData.data(), static_cast<uint32_t>(localData.size()));
        cThreadLockGuard guard(client.node->lock);
        client.node->SetTransport(&client.transport, cNetAddress{});
        client.node->Connect(server.Address());
    }
    // Taking the remaining events dispatches and releases any queued message, so no counted
    // reference is left behind.
    ~cClientScript() { TakeEvents(); }

    // Advances in 10 ms ticks: Run(980) is 98 ticks.
    void Run(uint64_t milliseconds)
    {
        for (uint64_t t = 0; t < milliseconds; t += 10)
            Tick();
    }
    // `done` is checked before each tick and once more at the limit, so this returns true at once
    // without a tick when already done. The default 20000 ms limit allows up to 2000 ticks.
    bool RunUntil(const std::function<bool()>& done, uint64_t limit = 20000)
    {
        for (uint64_t t = 0; t < limit; t += 10) {
            if (done())
                return true;
            Tick();
        }
        return done();
    }
    NetClientState State()
    {
        cThreadLockGuard guard(client.node->lock);
        return client.node->State();
    }
    // The events are moved out under the lock, but copying and dispatching happen after the guard
    // is released, so Execute never runs under the interface lock.
    std::vector<cTakenEvent> TakeEvents()
    {
        cNetEventRing ring;
        cByteArray data;
        {
            cThreadLockGuard guard(client.node->lock);
            client.node->TakeEvents(ring, data);
        }
        std::vector<cTakenEvent> events;
        while (!ring.IsEmpty()) {
            NetEvent event = ring.PopFront();
            const uint8_t* at = data.GetData() + event.dataOffset;
            // A dataLength of 0 means no data and gives an empty Bytes; the buffer is read only
            // when there is data.
            events.push_back({event.kind, event.clientId, event.address, event.reason, event.ping,
                              event.dataLength ? Bytes(at, at + event.dataLength) : Bytes{}});
            // Each Message event carries one counted reference: Dispatch runs the message, and
            // Release drops that reference.
            if (event.message != nullptr) {
                event.message->Dispatch();
                event.message->Release();
            }
        }
        // Every call appends to `taken`, so Find also sees events from earlier calls; tests clear
        // `taken` when they want a fresh start.
        taken.insert(taken.end(), events.begin(), events.end());
        return events;
    }

    // The client's OWN key, from its last Hello.
    Bytes OwnKey() const
    {
        // A Hello is a u32 identity length (0 here, with no identity) followed by the key, so
        // skipping 4 bytes leaves the key.
        Bytes hello;
        server.Count(NetPacketType::Hello, &hello);
        return Bytes(hello.begin() + 4, hello.end());
    }
    // A fixed challenge of kKey bytes where byte i is 7i+1 truncated to 8 bits, for example 1, 8,
    // 15 and, at i = 37, 260 becomes 4.
    static Bytes Auth()
    {
        Bytes auth;
        for (uint32_t i = 0; i < kKey; ++i)
            auth.push_back(static_cast<uint8_t>(7 * i + 1));
        return auth;
    }
    // The server's Connect: id 5, two other clients (the host 0 and client 3).
    Bytes ServerConnect(uint32_t sizeConstant = 20, uint32_t eventConstant = 1) const
    {
        // Layout: u32 own id 5, the client's own address, and a u32 description size followed by
        // 20 description bytes. Then come a u32 event flag count, one flag byte, a u32 client
        // count of 2, and for each client a u32 id, an address and a data blob. The 20 bytes are
        // written whatever sizeConstant says, so 21 makes the size field disagree with the bytes.
        Bytes bytes;
        Append32(bytes, 5);
        AppendAddress(bytes, client.Address());
        Append32(bytes, sizeConstant);
        for (uint8_t b : {4, 0, 0, 0, 1, 0, 0, 0, 0x39, 0x30, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})
            bytes.push_back(b);
        Append32(bytes, eventConstant);
        bytes.push_back(0);
        Append32(bytes, 2);
        Append32(bytes, 0);
        AppendAddress(bytes, MakeNetAddress(NetIPv4(127, 0, 0, 1), 1000));
        AppendBytes(bytes, Blob({'h', 'o', 's', 't'}));
        Append32(bytes, 3);
        AppendAddress(bytes, MakeNetAddress(NetIPv4(127, 0, 0, 1), 1003));
        AppendBytes(bytes, Blob({'c', '3'}));
        return bytes;
    }
    // Each Reach helper builds on the one before and returns false once a step does not finish
    // within RunUntil's limit. ReachConnected can therefore spend up to two limits.
    bool ReachWelcome() { return RunUntil([&] { return server.Count(NetPacketType::Hello) >= 1; }); }
    bool ReachConnect()
    {
        if (!ReachWelcome())
            return false;
        server.Send(NetPacketType::Welcome, Auth());
        return RunUntil([&] { return server.Count(NetPacketType::Connect) >= 1; });
    }
    bool ReachSettle()
    {
        if (!ReachConnect())
            return false;
        server.Send(NetPacketType::Connect, ServerConnect());
        return RunUntil([&] { return State() == NetClientState::Settling; });
    }
    bool ReachConnected()
    {
        return ReachSettle() && RunUntil([&] { return State() == NetClientState::Connected; });
    }
    // The first event of the kind taken so far, after taking the pending ones.
    const cTakenEvent* Find(NetEventKind kind)
    {
        TakeEvents();
        for (const cTakenEvent& event : taken) {
            if (event.kind == kind)
                return &event;
        }
        return nullptr;
    }

    // `net` is declared first, so it is built before client and server and destroyed after them.
    cScriptedNetwork net;
    cDriven<cNetClient> client;
    cScriptedPeer server;
    std::vector<cTakenEvent> taken;

private:
    // One tick steps the client, then the server, then moves the shared clock 10 ms forward.
    void Tick()
    {
        client.Step();
        server.Step();
        gNow += 10;
    }
};

}  // namespace

// Executing it records its Count.
class cClientTestMessage : public cNetMessage {
    BRISOLT_CLASS(cClientTestMessage, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record);
    // `executed` is static and shared by every instance, so a test clears it before the message it
    // wants to see.
    void Execute() override { executed.push_back(count); }

    static inline std::vector<int32_t> executed;
    int32_t count = 0;
};

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"

// Count is declared as an int property, which a decoded Data packet fills. BRISOLT_REGISTER_CLASS
// registers the class so that cNetMessage::FindKind can give its kind byte.
void cClientTestMessage::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("Count", &cClientTestMessage::count);
}
BRISOLT_REGISTER_CLASS(cClientTestMessage);

namespace {

class NetClient : public NetTunedMessageSuite {};

TEST_F(NetClient, HandshakeSettlesThenReportsTheHostAndEachOtherClient)
{
    cClientScript script;
    ASSERT_TRUE(script.ReachWelcome());
    Bytes hello;
    ASSERT_EQ(script.server.Count(NetPacketType::Hello, &hello), 1);
    // An identity length of 0 and no identity leave the Hello at 4 bytes plus the key.
    ASSERT_EQ(hello.size(), 4 + kKey) << "identity length 0, no identity, OWN";
    EXPECT_EQ(Read32(hello, 0), 0u);
    const Bytes own = script.OwnKey();

    script.server.Send(NetPacketType::Welcome, cClientScript::Auth());
    ASSERT_TRUE(script.RunUntil([&] { return script.server.Count(NetPacketType::Connect) == 1; }));
    Bytes connect;
    script.server.Count(NetPacketType::Connect, &connect);
    // The Connect is the kKey-byte check followed by the client data blob, which here is a u32
    // length 2 and 'm','e'.
    ASSERT_EQ(connect.size(), kKey + 4 + 2);
    const Bytes auth = cClientScript::Auth();
    // The check is the Welcome's challenge XORed byte by byte with the key the client sent in its
    // Hello.
    for (uint32_t i = 0; i < kKey; ++i)
        ASSERT_EQ(connect[i], auth[i] ^ own[i]) << "CHECK = CHALLENGE ^ OWN at " << i;
    EXPECT_EQ(Bytes(connect.begin() + kKey, connect.end()), Blob({'m', 'e'}));

    script.server.Send(NetPacketType::Connect, script.ServerConnect());
    ASSERT_TRUE(script.RunUntil([&] { return script.State() == NetClientState::Settling; }));
    const uint64_t settled = gNow;
    // 980 ms into settling the client must still be settling and have told nothing. It must
    // connect no earlier than 1000 ms after entering Settling.
    script.Run(980);
    EXPECT_EQ(script.State(), NetClientState::Settling);
    EXPECT_TRUE(script.TakeEvents().empty()) << "nothing before the settle time";
    ASSERT_TRUE(script.RunUntil([&] { return script.State() == NetClientState::Connected; }));
    EXPECT_GE(gNow - settled, 1000u);

    // Connected comes first, with id 5, the server's address and client 0's data. PeerJoined
    // follows for client 3 only, since the host's entry never becomes a joined peer.
    std::vector<cTakenEvent> events = script.TakeEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, NetEventKind::Connected);
    EXPECT_EQ(events[0].clientId, 5);
    EXPECT_EQ(events[0].address, script.server.Address());
    EXPECT_EQ(events[0].data, (Bytes{'h', 'o', 's', 't'})) << "the host's data, never a joined peer";
    EXPECT_EQ(events[1].kind, NetEventKind::PeerJoined);
    EXPECT_EQ(events[1].clientId, 3);
    EXPECT_EQ(events[1].data, (Bytes{'c', '3'}));
    for (size_t i = 2; i < events.size(); ++i)
        EXPECT_NE(events[i].kind, NetEventKind::PeerJoined);
}

TEST_F(NetClient, RefusalsEndInAConnectionFailureWithTheirReason)
{
    // `script` returns true once its stimulus has been sent; `reason` is the reason the
    // ConnectionFailed event must carry.
    struct Case {
        const char* why;
        std::function<bool(cClientScript&)> script;
        int32_t reason;
    };
    const std::vector<Case> cases = {
        {"a Welcome one byte long",
         [](cClientScript& s) { return s.ReachWelcome() && (s.server.Send(NetPacketType::Welcome, {1}), true); }, 4},
        {"a Welcome one byte over KeySize",
         [](cClientScript& s) {
             Bytes longer = cClientScript::Auth();
             longer.push_back(0);
             return s.ReachWelcome() && (s.server.Send(NetPacketType::Welcome, longer), true);
         },
         4},
        {"a Connect whose description size is not 20",
         [](cClientScript& s) { return s.ReachConnect() && (s.server.Send(NetPacketType::Connect, s.ServerConnect(21, 1)), true); },
         4},
        {"a Connect whose event flag count is not 1",
         [](cClientScript& s) { return s.ReachConnect() && (s.server.Send(NetPacketType::Connect, s.ServerConnect(20, 2)), true); },
         4},
        {"a Disconnect without reason while waiting for Welcome",
         [](cClientScript& s) { return s.ReachWelcome() && (s.server.Send(NetPacketType::Disconnect, {}), true); }, 6},
        {"a Disconnect without reason while waiting for Connect",
         [](cClientScript& s) { return s.ReachConnect() && (s.server.Send(NetPacketType::Disconnect, {}), true); }, 6},
        {"a Disconnect without reason while settling",
         [](cClientScript& s) { return s.ReachSettle() && (s.server.Send(NetPacketType::Disconnect, {}), true); }, 3},
        {"a Disconnect with its reason",
         [](cClientScript& s) {
             Bytes reason;
             Append32(reason, 8);
             return s.ReachWelcome() && (s.server.Send(NetPacketType::Disconnect, reason), true);
         },
         8},
        {"a silent server", [](cClientScript& s) { return s.ReachWelcome(); }, 5},
    };
    // Each case gets a fresh script with one attempt allowed, so the first failure ends the
    // connection, with exactly one Hello sent and the client back to Idle.
    for (const Case& c : cases) {
        NetTuning().ConnectAttempts = 1;
        cClientScript script;
        ASSERT_TRUE(c.script(script)) << c.why;
        ASSERT_TRUE(script.RunUntil([&] { return script.Find(NetEventKind::ConnectionFailed) != nullptr; })) << c.why;
        EXPECT_EQ(script.Find(NetEventKind::ConnectionFailed)->reason, c.reason) << c.why;
        EXPECT_EQ(script.Find(NetEventKind::Connected), nullptr) << c.why;
        EXPECT_EQ(script.server.Count(NetPacketType::Hello), 1) << c.why << ": one attempt";
        EXPECT_EQ(script.State(), NetClientState::Idle) << c.why;
    }
}

// With the attempt count left as tuned, a silent server is expected to get three Hellos and three
// Disconnects, each carrying reason 5, yet only one ConnectionFailed event.
TEST_F(NetClient, ASilentServerGetsThreeHellosThenTheFailure)
{
    cClientScript script;
    ASSERT_TRUE(script.RunUntil([&] { return script.Find(NetEventKind::ConnectionFailed) != nullptr; }, 30000));
    EXPECT_EQ(script.Find(NetEventKind::ConnectionFailed)->reason, 5);
    EXPECT_EQ(script.server.Count(NetPacketType::Hello), 3);
    Bytes disconnect;
    EXPECT_EQ(script.server.Count(NetPacketType::Disconnect, &disconnect), 3) << "each give-up is told";
    EXPECT_EQ(Read32(disconnect, 0), 5u);
    EXPECT_EQ(script.taken.size(), 1u) << "one event for the three attempts";
}

// A server Disconnect with reason 10 while attempts remain puts the client in Disconnecting. Its
// next Hello must follow 2200 to 2300 ms later, with no event queued.
TEST_F(NetClient, AServerDisconnectWithAttemptsLeftReconnectsSilentlyAfterItsDelay)
{
    cClientScript script;
    ASSERT_TRUE(script.ReachWelcome());
    Bytes reason;
    Append32(reason, 10);
    script.server.Send(NetPacketType::Disconnect, reason);
    ASSERT_TRUE(script.RunUntil([&] { return script.State() == NetClientState::Disconnecting; }));
    const uint64_t refused = gNow;
    ASSERT_TRUE(script.RunUntil([&] { return script.server.Count(NetPacketType::Hello) == 2; }));
    EXPECT_GE(gNow - refused, 2200u);
    EXPECT_LE(gNow - refused, 2300u);
    EXPECT_TRUE(script.TakeEvents().empty());
    EXPECT_NE(script.OwnKey(), Bytes(kKey, 0));
}

// A polite Disconnect while waiting for Welcome returns InProgress and ends in Disconnected with
// reason 0. No Hello or ConnectionFailed follows, even after 5 s.
TEST_F(NetClient, QuitIsReportedAsDisconnectedAndNeverRetried)
{
    cClientScript script;
    ASSERT_TRUE(script.ReachWelcome());
    {
        cThreadLockGuard guard(script.client.node->lock);
        EXPECT_EQ(script.client.node->Disconnect(0, false), NetResult::InProgress);
    }
    ASSERT_TRUE(script.RunUntil([&] { return script.Find(NetEventKind::Disconnected) != nullptr; }));
    EXPECT_EQ(script.Find(NetEventKind::Disconnected)->reason, 0);
    script.Run(5000);
    EXPECT_EQ(script.server.Count(NetPacketType::Hello), 1);
    EXPECT_EQ(script.Find(NetEventKind::ConnectionFailed), nullptr);
}

// Once connected and silent, the client sends one Ping and no second one while it is out. Without
// a Pong the link ends in Disconnected with reason 3.
TEST_F(NetClient, OnePingAfterFourSilentSecondsAndPingTimeOutFourSecondsLater)
{
    cClientScript script;
    ASSERT_TRUE(script.ReachConnected());
    ASSERT_TRUE(script.RunUntil([&] { return script.server.Count(NetPacketType::Ping) == 1; }));
    script.Run(3500);
    EXPECT_EQ(script.server.Count(NetPacketType::Ping), 1) << "none while one is out";
    ASSERT_TRUE(script.RunUntil([&] { return script.Find(NetEventKind::Disconnected) != nullptr; }, 6000));
    EXPECT_EQ(script.Find(NetEventKind::Disconnected)->reason, 3);
    EXPECT_EQ(script.server.Count(NetPacketType::Ping), 1);
}

// A server pings a new client as soon as it has sent its Connect: the client answers while it
// settles, and the packets queued around the Ping still come in order once it has settled.
TEST_F(NetClient, ASettlingClientAnswersPingsAndKeepsTheOtherPacketsInOrder)
{
    cClientScript script;
    ASSERT_TRUE(script.ReachSettle());
    // The status packets sit before and after the Ping in the server's queue. The Pong must echo
    // the Ping's u64 time within 300 ms while the client still settles.
    script.server.Send(NetPacketType::Server_StatusChanged, {1});
    Bytes time;
    Append64(time, gNow);
    script.server.Send(NetPacketType::Ping, time);
    script.server.Send(NetPacketType::Server_StatusChanged, {0});
    ASSERT_TRUE(script.RunUntil([&] { return script.server.Count(NetPacketType::Pong) == 1; }, 300));
    EXPECT_EQ(script.State(), NetClientState::Settling);
    Bytes pong;
    script.server.Count(NetPacketType::Pong, &pong);
    EXPECT_EQ(pong, time);
    EXPECT_TRUE(script.TakeEvents().empty()) << "nothing before the settle time";

    ASSERT_TRUE(script.RunUntil([&] { return script.State() == NetClientState::Connected; }));
    script.Run(50);
    std::vector<NetEventKind> kinds;
    // The client's own Ping reports come at times of their own, so they are left out of the order
    // check.
    for (const cTakenEvent& event : script.TakeEvents()) {
        if (event.kind != NetEventKind::Ping)
            kinds.push_back(event.kind);
    }
    EXPECT_EQ(kinds, (std::vector<NetEventKind>{NetEventKind::Connected, NetEventKind::PeerJoined,
                                                NetEventKind::ServerStatusChanged, NetEventKind::ServerStatusChanged}));
}

TEST_F(NetClient, ASettlingClientHearsADisconnectQueuedBehindOtherPackets)
{
    // One attempt, so the Disconnect with reason 10 queued behind a status packet ends the
    // connection as a ConnectionFailed with that reason, never as Connected.
    NetTuning().ConnectAttempts = 1;
    cClientScript script;
    ASSERT_TRUE(script.ReachSettle());
    script.server.Send(NetPacketType::Server_StatusChanged, {1});
    Bytes reason;
    Append32(reason, 10);
    script.server.Send(NetPacketType::Disconnect, reason);
    ASSERT_TRUE(script.RunUntil([&] { return script.Find(NetEventKind::ConnectionFailed) != nullptr; }, 300))
        << "within the settle time";
    EXPECT_EQ(script.Find(NetEventKind::ConnectionFailed)->reason, 10);
    EXPECT_EQ(script.Find(NetEventKind::Connected), nullptr);
}

// A worker that falls behind (steps far apart) sends its Ping a step after it queued it: the
// Pong is due within PingIdleTime of the Ping leaving, not of the step that queued it.
TEST_F(NetClient, APingsDeadlineRunsFromWhenItLeaves)
{
    cClientScript script;
    ASSERT_TRUE(script.ReachConnected());
    // Each step jumps the clock PingIdleTime + 100 ms, and stepping stops at the first Ping, with
    // at most three steps. The server then echoes the Ping's payload as its Pong.
    const uint64_t late = NetTuning().PingIdleTime + 100;
    for (int step = 0; step < 3 && script.server.Count(NetPacketType::Ping) == 0; ++step) {
        gNow += late;
        script.client.Step();
        script.server.Step();
    }
    Bytes ping;
    ASSERT_EQ(script.server.Count(NetPacketType::Ping, &ping), 1);
    script.server.Send(NetPacketType::Pong, ping);
    script.Run(200);
    EXPECT_EQ(script.Find(NetEventKind::Disconnected), nullptr);
    EXPECT_EQ(script.State(), NetClientState::Connected);
}

// Anyone can send a packet with the server's address: one that does not parse, or names a client
// the list lacks, is dropped and counted, and the link stays.
TEST_F(NetClient, APacketThatDoesNotParseIsDroppedAndCounted)
{
    struct Case {
        const char* why;
        NetPacketType type;
        std::function<Bytes()> payload;
        // The expected Disconnected reason, or -1 when the link must stay connected.
        int32_t reason;         // -1: the link stays
        uint32_t malformed;     // dropped and counted
    };
    const std::vector<Case> cases = {
        {"a Pong cut short", NetPacketType::Pong, [] { return Bytes{1}; }, -1, 1},
        {"Client_Lost of an unknown id", NetPacketType::Client_Lost, [] { Bytes b; Append32(b, 77); Append32(b, 0); return b; }, -1, 1},
        {"Client_Lost cut short", NetPacketType::Client_Lost, [] { Bytes b; Append32(b, 3); return b; }, -1, 1},
        {"Server_StatusChanged of two bytes", NetPacketType::Server_StatusChanged, [] { return Bytes{1, 0}; }, -1, 1},
        {"Server_StatusChanged of no byte", NetPacketType::Server_StatusChanged, [] { return Bytes{}; }, -1, 1},
        {"Client_DataChanged of an unknown id", NetPacketType::Client_DataChanged, [] { Bytes b; Append32(b, 9); AppendBytes(b, Blob({1})); return b; }, -1, 1},
        {"Client_Connected cut short", NetPacketType::Client_Connected, [] { Bytes b; Append32(b, 9); return b; }, -1, 1},
        {"PingTimes cut short", NetPacketType::PingTimes, [] { Bytes b; Append32(b, 2); Append32(b, 3); Append32(b, 40); return b; }, -1, 1},
        {"PingTimes of no count", NetPacketType::PingTimes, [] { return Bytes{}; }, -1, 1},
        {"a Ping cut short", NetPacketType::Ping, [] { return Bytes{1, 2}; }, -1, 1},
        {"a Data packet of an unknown kind", NetPacketType::Data, [] { return Bytes{250, 1}; }, -1, 1},
        {"a Data packet without kind", NetPacketType::Data, [] { return Bytes{}; }, -1, 1},
    };
    // Each case runs on a fresh connected client. The first TakeNetDrops call clears earlier
    // drops, so the later call sees only what this packet caused.
    for (const Case& c : cases) {
        cClientScript script;
        ASSERT_TRUE(script.ReachConnected()) << c.why;
        script.TakeEvents();
        script.taken.clear();
        TakeNetDrops();
        script.server.Send(c.type, c.payload());
        script.Run(500);
        EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::Malformed)], c.malformed) << c.why;
        const cTakenEvent* ended = script.Find(NetEventKind::Disconnected);
        if (c.reason < 0) {
            EXPECT_EQ(ended, nullptr) << c.why;
            EXPECT_EQ(script.State(), NetClientState::Connected) << c.why;
            for (const cTakenEvent& event : script.taken) {
                // The only events allowed are the client's own round-trip reports, which carry
                // client id 0.
                EXPECT_TRUE(event.kind == NetEventKind::Ping && event.clientId == 0)
                    << c.why << ": no event of a packet dropped, kind " << static_cast<int>(event.kind);
            }
        } else {
            ASSERT_TRUE(script.RunUntil([&] { return script.Find(NetEventKind::Disconnected) != nullptr; })) << c.why;
            EXPECT_EQ(script.Find(NetEventKind::Disconnected)->reason, c.reason) << c.why;
        }
    }
}

TEST_F(NetClient, APongEndsTheLinkOnlyWhenItAnswersTheClientsOwnPingLate)
{
    // Each case comes from the message test suite with its expected StrayPong count and reason. No
    // case may count a Malformed drop.
    for (const cPongCase& c : PongCases()) {
        cClientScript script;
        ASSERT_TRUE(script.ReachConnected()) << c.why;
        NetDropCounts drops{};
        ASSERT_TRUE(PlayPongCase(script, script.server, c, drops)) << c.why << ": no Ping of its own";
        EXPECT_EQ(drops[size_t(NetDropKind::StrayPong)], c.stray) << c.why;
        EXPECT_EQ(drops[size_t(NetDropKind::Malformed)], 0u) << c.why;
        if (c.reason >= 0) {
            ASSERT_TRUE(script.RunUntil([&] { return script.Find(NetEventKind::Disconnected) != nullptr; })) << c.why;
            EXPECT_EQ(script.Find(NetEventKind::Disconnected)->reason, c.reason) << c.why;
            continue;
        }
        EXPECT_EQ(script.Find(NetEventKind::Disconnected), nullptr) << c.why;
        cThreadLockGuard guard(script.client.node->lock);
        EXPECT_EQ(script.client.node->State(), NetClientState::Connected) << c.why;
        // When the link stays, the client's own Ping must still be out exactly when the case
        // pinged and the Pong it got was stray.
        EXPECT_EQ(script.client.node->ping.deadline != 0, c.pinged && c.stray != 0)
            << c.why << ": the client's own Ping is out until its own answer";
    }
}

TEST_F(NetClient, ControlPacketsBecomeEventsAndDataBecomesMessages)
{
    cClientScript script;
    ASSERT_TRUE(script.ReachConnected());
    script.TakeEvents();
    script.taken.clear();
    Bytes joined;
    Append32(joined, 8);
    AppendAddress(joined, MakeNetAddress(NetIPv4(127, 0, 0, 1), 1008));
    AppendBytes(joined, Blob({'c', '8'}));
    // Client 8 joins, changes its data, gets a round trip of 42 ms, and client 3 leaves. A status
    // change and a Data packet follow, all queued in this order.
    script.server.Send(NetPacketType::Client_Connected, joined);
    Bytes changed;
    Append32(changed, 8);
    AppendBytes(changed, Blob({'n', 'e', 'w'}));
    script.server.Send(NetPacketType::Client_DataChanged, changed);
    Bytes times;
    Append32(times, 1);
    Append32(times, 8);
    Append32(times, 42);
    script.server.Send(NetPacketType::PingTimes, times);
    Bytes lost;
    Append32(lost, 3);
    Append32(lost, 0);
    script.server.Send(NetPacketType::Client_Lost, lost);
    script.server.Send(NetPacketType::Server_StatusChanged, {1});
    uint8_t kind = 0;
    // FindKind gives the kind byte registered for the class, which starts the Data payload.
    ASSERT_TRUE(cNetMessage::FindKind(cClientTestMessage::Class(), kind));
    script.server.Send(NetPacketType::Data, {kind, 10, 0, 0, 0, 42});
    cClientTestMessage::executed.clear();
    script.Run(300);
    script.TakeEvents();

    std::vector<cTakenEvent> told;
    // The client's own round-trip reports, with client id 0, are dropped so the six server-driven
    // events can be checked in order.
    for (const cTakenEvent& event : script.taken) {
        if (event.kind != NetEventKind::Ping || event.clientId != 0)
            told.push_back(event);
    }
    ASSERT_EQ(told.size(), 6u);
    EXPECT_EQ(told[0].kind, NetEventKind::PeerJoined);
    EXPECT_EQ(told[0].data, (Bytes{'c', '8'}));
    EXPECT_EQ(told[1].kind, NetEventKind::PeerDataChanged);
    EXPECT_EQ(told[1].data, (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(told[2].kind, NetEventKind::Ping);
    EXPECT_EQ(told[2].clientId, 8);
    EXPECT_EQ(told[2].ping, 42);
    EXPECT_EQ(told[3].kind, NetEventKind::PeerLeft);
    EXPECT_EQ(told[3].clientId, 3);
    EXPECT_EQ(told[4].kind, NetEventKind::ServerStatusChanged);
    EXPECT_EQ(told[5].kind, NetEventKind::Message);
    // The message was executed when TakeEvents dispatched it, with its Count read from the packet
    // as 42.
    EXPECT_EQ(cClientTestMessage::executed, (std::vector<int32_t>{42}));
}

TEST_F(NetClient, TheOwnRoundTripIsReportedEveryTwoSeconds)
{
    cClientScript script;
    ASSERT_TRUE(script.ReachConnected());
    script.TakeEvents();
    script.taken.clear();
    // 4000 ms of a connected, quiet link must give exactly two reports of the client's own round
    // trip, one every two seconds.
    script.Run(4000);
    script.TakeEvents();
    int reports = 0;
    for (const cTakenEvent& event : script.taken)
        reports += event.kind == NetEventKind::Ping && event.clientId == 0 ? 1 : 0;
    EXPECT_EQ(reports, 2);
}

}  // namespace

namespace {

TEST_F(NetClient, SendDataWritesTheTargetThenTheBytesGroupedOrAlone)
{
    cClientScript script;
    const uint8_t bytes[3] = {7, 8, 9};
    {
        cThreadLockGuard guard(script.client.node->lock);
        // Before the handshake ends, SendData fails even on channel 0.
        EXPECT_EQ(script.client.node->SendData(-2, 3, bytes, true, 0), NetResult::Failed) << "not connected yet";
    }
    ASSERT_TRUE(script.ReachConnected());
    {
        cThreadLockGuard guard(script.client.node->lock);
        // Channel 1 does not exist on this client, so it gives BadID rather than Failed.
        EXPECT_EQ(script.client.node->SendData(-2, 3, bytes, true, 1), NetResult::BadID);
        EXPECT_EQ(script.client.node->SendData(-2, 3, bytes, true, 0), NetResult::OK);
        EXPECT_EQ(script.client.node->SendData(4, 3, bytes, false, 0), NetResult::OK);
    }
    ASSERT_TRUE(script.RunUntil([&] { return script.server.Count(NetPacketType::Data) == 2; }));
    // Target -2 is written as the u32 0xFFFFFFFE in little-endian, FE FF FF FF, ahead of the bytes
    // 7, 8, 9; target 4 comes out as 04 00 00 00.
    EXPECT_EQ(script.server.seen[script.server.seen.size() - 2].payload, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 7, 8, 9}));
    EXPECT_EQ(script.server.seen.back().payload, (Bytes{4, 0, 0, 0, 7, 8, 9})) << "a datagram of its own";
}

}  // namespace

namespace {

// A Hello of a new conversation, as one machine of a lobby sends the next host after a migration.
Bytes HelloDatagram()
{
    // Builds a finalized Hello with a payload of 4 + kKey zero bytes, the size of a client's
    // Hello. The bytes are copied out before the packet goes back to its pool.
    cNetPacketPool pool;
    cNetPacket* packet = pool.Acquire();
    packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Hello), 0, 1);
    const Bytes payload(4 + kKey, 0);
    packet->WriteBytes(payload.data(), static_cast<uint32_t>(payload.size()));
    packet->Finalize();
    Bytes bytes(packet->bytes.GetData(), packet->bytes.GetData() + packet->Size());
    pool.Release(packet);
    return bytes;
}

// A datagram from an address that the client's connection does not hear counts as a stranger's
// unless another machine of the client's session sent it, or one of a session that ended lately,
// or a member that the host dropped lately: in a lobby's migration the members' Hellos may reach
// the next host while it is still a client, or has only just stopped being one, and a dropped
// member's datagrams may still be on their way.
TEST_F(NetClient, OnlyAStrangersDatagramCountsAsAnUnknownSender)
{
    enum class End { None, Session, Member };
    // `after` is how far the clock moves from the end to the datagram, and `counted` is the
    // UnknownSender count expected.
    struct Case {
        const char* sender;
        uint16_t port;          // on 127.0.0.1: the server's Connect lists the host at 1000, client 3 at 1003
        End end;                // the server disconnected the client, or dropped client 3, first
        uint64_t after;         // from the end to the datagram
        uint32_t counted;
    };
    const Case cases[] = {
        {"a stranger", 1007, End::None, 0, 1},
        {"a member of the session", 1003, End::None, 0, 0},
        {"the host's machine", 1000, End::None, 0, 0},
        {"a member of the session that has just ended", 1003, End::Session, 0, 0},
        {"a stranger after the session ended", 1007, End::Session, 0, 1},
        {"a member of a session that ended longer ago than the client remembers", 1003, End::Session,
         kNetEndedPeerMemory, 1},
        {"a member the host has just dropped", 1003, End::Member, 0, 0},
        {"a member the host dropped longer ago than the client remembers", 1003, End::Member, kNetEndedPeerMemory, 1},
    };
    const Bytes hello = HelloDatagram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        cClientScript script;
        ASSERT_TRUE(script.ReachConnected());
        // The session ends with a server Disconnect of reason 0, and the case waits until the
        // client is Idle.
        if (c.end == End::Session) {
            script.server.Send(NetPacketType::Disconnect, {0, 0, 0, 0});
            ASSERT_TRUE(script.RunUntil([&] { return script.State() == NetClientState::Idle; }));
        }
        // The host drops client 3, and the case waits until PeerLeft reaches the events.
        if (c.end == End::Member) {
            Bytes lost;
            Append32(lost, 3);
            Append32(lost, 0);
            script.server.Send(NetPacketType::Client_Lost, lost);
            ASSERT_TRUE(script.RunUntil([&] {
                for (const cTakenEvent& event : script.TakeEvents()) {
                    if (event.kind == NetEventKind::PeerLeft)
                        return true;
                }
                return false;
            }));
        }
        // Moving the clock by kNetEndedPeerMemory puts the end beyond what the client remembers.
        gNow += c.after;
        TakeNetDrops();
        cNetInterface::PushDatagram(script.client.node, static_cast<uint32_t>(hello.size()), hello.data(),
                                    MakeNetAddress(NetIPv4(127, 0, 0, 1), c.port));
        script.Run(20);
        EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::UnknownSender)], c.counted);
    }
}

}  // namespace
