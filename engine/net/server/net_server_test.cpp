#include "engine/net/server/net_server.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/net/client/net_client.h"
#include "engine/net/handshake/net_scripted_peer.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_tuning.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace net_script;
using net_test::gNow;

// Executing it records its Count.
class cServerTestMessage : public cNetMessage {
    BRISOLT_CLASS(cServerTestMessage, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyInt>("Count", &cServerTestMessage::count);
    }
    void Execute() override { executed.push_back(count); }

    static inline std::vector<int32_t> executed;
    int32_t count = 0;
};
BRISOLT_REGISTER_CLASS(cServerTestMessage);

namespace {

constexpr uint32_t kServerKeyBytes = 128;

// A scripted client: its OWN key and what it made of the server's Welcome.
struct cRemote {
    cScriptedPeer peer;
    Bytes own;
    bool held = false;   // not stepped: it sends and reads nothing, as a stopped process

    cRemote()
    {
        for (uint32_t i = 0; i < kServerKeyBytes; ++i)
            own.push_back(static_cast<uint8_t>(3 * i + 11));
    }
    void Hello(const Bytes& identity = {}, const Bytes* key = nullptr)
    {
        Bytes hello;
        Append32(hello, static_cast<uint32_t>(identity.size()));
        AppendBytes(hello, identity);
        AppendBytes(hello, key != nullptr ? *key : own);
        peer.Send(NetPacketType::Hello, hello);
    }
    // CHECK = AUTH ^ OWN, then the blob.
    void Connect(const Bytes& blob, bool answerWithOwn = false)
    {
        Bytes auth;
        peer.Count(NetPacketType::Welcome, &auth);
        if (auth.size() < kServerKeyBytes) {
            ADD_FAILURE() << "no Welcome to answer";
            return;
        }
        Bytes connect;
        for (uint32_t i = 0; i < kServerKeyBytes; ++i)
            connect.push_back(answerWithOwn ? own[i] : static_cast<uint8_t>(auth[i] ^ own[i]));
        AppendBytes(connect, blob);
        peer.Send(NetPacketType::Connect, connect);
    }
    // The reason of the last Disconnect received, -1 for none.
    int32_t Refusal() const
    {
        Bytes payload;
        return peer.Count(NetPacketType::Disconnect, &payload) > 0 && payload.size() >= 4
                   ? static_cast<int32_t>(Read32(payload, 0))
                   : -1;
    }
};

// A server on the switch with the host's client joined in-process, and scripted clients.
class cServerScript {
public:
    explicit cServerScript(const NetHostParams& params = NetHostParams{})
    {
        cThreadLockGuard guard(server.node->lock);
        server.node->JoinLocalClient(host.node, &server.transport, &params);
    }
    ~cServerScript() { TakeHostEvents(); }

    cRemote& AddRemote()
    {
        remotes.push_back(std::make_unique<cRemote>());
        remotes.back()->peer.Connect(server.Address());
        return *remotes.back();
    }
    void Tick()
    {
        server.Step();
        host.Step();
        for (auto& remote : remotes) {
            if (!remote->held)
                remote->peer.Step();
        }
        gNow += 10;
    }
    void Run(uint64_t milliseconds)
    {
        for (uint64_t t = 0; t < milliseconds; t += 10)
            Tick();
    }
    bool RunUntil(const std::function<bool()>& done, uint64_t limit = 10000)
    {
        for (uint64_t t = 0; t < limit; t += 10) {
            if (done())
                return true;
            Tick();
        }
        return done();
    }
    // Hello, Welcome, Connect, up to the server's Connect.
    bool Join(cRemote& remote, const Bytes& blob = Blob({'r'}))
    {
        remote.Hello();
        if (!RunUntil([&] { return remote.peer.Count(NetPacketType::Welcome) == 1; }))
            return false;
        remote.Connect(blob);
        return RunUntil([&] { return remote.peer.Count(NetPacketType::Connect) == 1; });
    }
    int32_t Records()
    {
        cThreadLockGuard guard(server.node->lock);
        return server.node->RecordCount();
    }
    template <typename Call>
    auto Locked(Call call)
    {
        cThreadLockGuard guard(server.node->lock);
        return call(*server.node);
    }
    std::vector<NetEvent> TakeHostEvents()
    {
        cNetEventRing ring;
        cByteArray data;
        {
            cThreadLockGuard guard(host.node->lock);
            host.node->TakeEvents(ring, data);
        }
        std::vector<NetEvent> events;
        while (!ring.IsEmpty()) {
            NetEvent event = ring.PopFront();
            if (event.message != nullptr) {
                event.message->Dispatch();
                event.message->Release();
                event.message = nullptr;
            }
            events.push_back(event);
        }
        return events;
    }

    cScriptedNetwork net;
    cDriven<cNetServer> server;
    cDriven<cNetClient> host{false};
    std::vector<std::unique_ptr<cRemote>> remotes;
};

class NetServer : public NetTunedMessageSuite {};

TEST_F(NetServer, AClientIsWelcomedAdmittedAndToldTheOthers)
{
    NetHostParams params;
    params.maxClients = 4;
    params.port = 0x3039;
    params.transportKind = 0;
    cServerScript script(params);
    cRemote& remote = script.AddRemote();
    remote.Hello();
    ASSERT_TRUE(script.RunUntil([&] { return remote.peer.Count(NetPacketType::Welcome) == 1; }));
    Bytes auth;
    remote.peer.Count(NetPacketType::Welcome, &auth);
    ASSERT_EQ(auth.size(), kServerKeyBytes) << "AUTH alone: the packet is KeySize + 12 bytes";
    remote.Connect(Blob({}));
    ASSERT_TRUE(script.RunUntil([&] { return remote.peer.Count(NetPacketType::Connect) == 1; }))
        << "an empty blob connects";

    Bytes connect;
    remote.peer.Count(NetPacketType::Connect, &connect);
    Bytes expected;
    Append32(expected, 1);
    AppendAddress(expected, remote.peer.Address());
    Append32(expected, 20);
    for (uint8_t b : {4, 0, 0, 0, 0, 0, 0, 0, 0x39, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        expected.push_back(b);
    Append32(expected, 1);
    expected.push_back(0);
    Append32(expected, 1);
    Append32(expected, 0);
    AppendAddress(expected, InProcessAddress());
    AppendBytes(expected, Blob({}));
    EXPECT_EQ(connect, expected) << "id 1, the address seen, the description, the host first";

    std::vector<NetEvent> events;
    ASSERT_TRUE(script.RunUntil([&] {
        for (const NetEvent& e : script.TakeHostEvents())
            events.push_back(e);
        return !events.empty();
    }));
    EXPECT_EQ(events[0].kind, NetEventKind::PeerJoined);
    EXPECT_EQ(events[0].clientId, 1);
    EXPECT_EQ(events[0].address, remote.peer.Address());
}

TEST_F(NetServer, RefusalsCarryTheirReasons)
{
    struct Case {
        const char* why;
        NetHostParams params;
        std::function<void(cServerScript&, cRemote&)> script;
        int32_t reason;
    };
    NetHostParams filtered;
    filtered.options = kNetHostAddressFilter;
    NetHostParams full;
    full.maxClients = 1;
    NetHostParams joinable;
    joinable.joinableDuringEvent = 1;
    auto welcomeThen = [](cServerScript& s, cRemote& r, const Bytes& blob, bool own) {
        r.Hello();
        ASSERT_TRUE(s.RunUntil([&] { return r.peer.Count(NetPacketType::Welcome) == 1; }));
        r.Connect(blob, own);
    };
    Bytes bigBlob;
    Append32(bigBlob, 1025);
    bigBlob.resize(4 + 1025, 'x');
    const std::vector<Case> cases = {
        {"a one-byte identity", {}, [](cServerScript&, cRemote& r) { r.Hello({'x'}); }, 1},
        {"a key part of KeySize - 1 bytes", {}, [](cServerScript&, cRemote& r) {
             Bytes shorter(r.own.begin(), r.own.end() - 1);
             r.Hello({}, &shorter);
         }, 6},
        {"OWN as the response", {}, [&](cServerScript& s, cRemote& r) { welcomeThen(s, r, Blob({}), true); }, 6},
        {"a blob prefix longer than its bytes", {}, [&](cServerScript& s, cRemote& r) {
             Bytes blob;
             Append32(blob, 5);
             blob.push_back('a');
             welcomeThen(s, r, blob, false);
         }, 4},
        {"a blob over 1 KB", {}, [&](cServerScript& s, cRemote& r) { welcomeThen(s, r, bigBlob, false); }, 4},
        {"a Connect without blob", {}, [&](cServerScript& s, cRemote& r) { welcomeThen(s, r, {}, false); }, 4},
        {"the address filter", filtered, [](cServerScript&, cRemote& r) { r.Hello(); }, 2},
        {"the maximum reached", full, [](cServerScript&, cRemote& r) { r.Hello(); }, 8},
        {"an event in progress", {}, [](cServerScript& s, cRemote& r) {
             s.Locked([](cNetServer& server) { return server.SetEventInProgress(true); });
             r.Hello();
         }, 9},
        {"an event starting between Hello and Connect, joining allowed but the description not joinable", {},
         [](cServerScript& s, cRemote& r) {
             r.Hello();
             s.RunUntil([&] { return r.peer.Count(NetPacketType::Welcome) == 1; });
             s.Locked([](cNetServer& server) {
                 server.joinDuringEvent = 1;
                 return server.SetEventInProgress(true);
             });
         }, 9},
        {"an event in progress with the joinable byte", joinable, [](cServerScript& s, cRemote& r) {
             s.Locked([](cNetServer& server) { return server.SetEventInProgress(true); });
             r.Hello();
         }, -1},
        {"shutting down", {}, [](cServerScript& s, cRemote& r) {
             s.server.node->Shutdown(false);
             r.Hello();
         }, 10},
    };
    for (const Case& c : cases) {
        cServerScript script(c.params);
        cRemote& remote = script.AddRemote();
        c.script(script, remote);
        script.Run(600);
        EXPECT_EQ(remote.Refusal(), c.reason) << c.why;
        if (c.reason < 0) {
            EXPECT_EQ(remote.peer.Count(NetPacketType::Welcome), 1) << c.why;
        }
    }
}

TEST_F(NetServer, StrangersGetNoRecordAndRefusedRecordsGoAfterTheirLinger)
{
    cServerScript script;
    cRemote& stranger = script.AddRemote();
    stranger.peer.Send(NetPacketType::Data, {1, 2, 3});
    stranger.peer.Send(NetPacketType::Connect, Bytes(kServerKeyBytes + 4, 0));
    script.Run(500);
    EXPECT_EQ(script.Records(), 1) << "no record but the host's";
    EXPECT_EQ(stranger.Refusal(), -1) << "no reply";

    std::vector<cRemote*> crowd;
    for (int i = 0; i < kNetMaxPendingRecords + 2; ++i) {
        crowd.push_back(&script.AddRemote());
        crowd.back()->Hello({'x'});
    }
    script.Run(100);
    EXPECT_EQ(script.Records(), 1 + kNetMaxPendingRecords);
    int answered = 0;
    for (cRemote* remote : crowd)
        answered += remote->Refusal() == 1 ? 1 : 0;
    EXPECT_EQ(answered, kNetMaxPendingRecords) << "Hellos beyond the limit get no reply";
    // The two unanswered peers resend their Hello, find handshake room once the others were
    // refused, and are refused in turn.
    EXPECT_TRUE(script.RunUntil([&] { return script.Records() == 1; }, 4000))
        << "refused records are deleted after their linger";
}

TEST_F(NetServer, DataChangesAreCheckedAndRepeatedToTheOthers)
{
    cServerScript script;
    cRemote& a = script.AddRemote();
    cRemote& b = script.AddRemote();
    ASSERT_TRUE(script.Join(a));
    ASSERT_TRUE(script.Join(b));
    a.peer.Send(NetPacketType::Client_DataChanged, Blob({'n', 'e', 'w'}));
    ASSERT_TRUE(script.RunUntil([&] { return b.peer.Count(NetPacketType::Client_DataChanged) == 1; }));
    Bytes changed;
    b.peer.Count(NetPacketType::Client_DataChanged, &changed);
    Bytes expected;
    Append32(expected, 1);
    AppendBytes(expected, Blob({'n', 'e', 'w'}));
    EXPECT_EQ(changed, expected);

    // Anyone can send it with the client's address: dropped and counted, the client stays.
    Bytes lying;
    Append32(lying, 200);
    lying.push_back('z');
    TakeNetDrops();
    a.peer.Send(NetPacketType::Client_DataChanged, lying);
    script.Run(500);
    EXPECT_EQ(b.peer.Count(NetPacketType::Client_DataChanged), 1) << "the bad blob is never repeated";
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::Malformed)], 1u);
    EXPECT_EQ(a.Refusal(), -1);
    EXPECT_EQ(b.peer.Count(NetPacketType::Client_Lost), 0);
}

// A packet for nobody is counted when a remote sent it: the host's own client's (sent to a
// machine that has just left, before it heard of the leave) shows no bad peer.
TEST_F(NetServer, DataIsRelayedByTarget)
{
    uint8_t kind = 0;
    ASSERT_TRUE(cNetMessage::FindKind(cServerTestMessage::Class(), kind));
    struct Case {
        bool fromHost;   // sent by the host's own client, else by a
        int32_t target;
        bool host, a, b;
    };
    for (const Case& c : {Case{false, 0, true, false, false}, Case{false, -2, true, false, true},
                          Case{false, -1, true, true, true}, Case{false, 2, false, false, true},
                          Case{false, 9, false, false, false}, Case{true, 2, false, false, true},
                          Case{true, 9, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << (c.fromHost ? "the host's client" : "a") << " to " << c.target);
        cServerScript script;
        cRemote& a = script.AddRemote();
        cRemote& b = script.AddRemote();
        ASSERT_TRUE(script.Join(a));
        ASSERT_TRUE(script.Join(b));
        script.TakeHostEvents();
        cServerTestMessage::executed.clear();
        const Bytes message = {kind, 10, 0, 0, 0, 7};
        TakeNetDrops();
        if (c.fromHost) {
            cThreadLockGuard guard(script.host.node->lock);
            ASSERT_EQ(script.host.node->SendData(c.target, uint32_t(message.size()), message.data(), true, 0), NetResult::OK);
        } else {
            Bytes data;
            Append32(data, static_cast<uint32_t>(c.target));
            AppendBytes(data, message);
            a.peer.Send(NetPacketType::Data, data);
        }
        script.Run(300);
        script.TakeHostEvents();
        const bool counted = !c.fromHost && !(c.host || c.a || c.b);
        EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::UnknownTarget)], counted ? 1u : 0u);
        Bytes relayed;
        EXPECT_EQ(a.peer.Count(NetPacketType::Data, &relayed), c.a ? 1 : 0);
        EXPECT_EQ(b.peer.Count(NetPacketType::Data, &relayed), c.b ? 1 : 0);
        EXPECT_EQ(cServerTestMessage::executed.size(), c.host ? 1u : 0u);
        if (c.a || c.b) {
            EXPECT_EQ(relayed, message) << "the bytes after the target";
        }
    }
}

// A machine leaves: what the host's own client still sends it is dropped uncounted; a remote
// that names it is counted.
TEST_F(NetServer, PacketsForAMachineThatHasJustLeftAreCountedOnlyFromARemote)
{
    uint8_t kind = 0;
    ASSERT_TRUE(cNetMessage::FindKind(cServerTestMessage::Class(), kind));
    cServerScript script;
    cRemote& a = script.AddRemote();
    cRemote& b = script.AddRemote();
    ASSERT_TRUE(script.Join(a));
    ASSERT_TRUE(script.Join(b));
    b.peer.Send(NetPacketType::Disconnect, {0, 0, 0, 0});
    ASSERT_TRUE(script.RunUntil([&] { return a.peer.Count(NetPacketType::Client_Lost) == 1; }));
    const Bytes message = {kind, 10, 0, 0, 0, 7};
    TakeNetDrops();
    {
        cThreadLockGuard guard(script.host.node->lock);
        ASSERT_EQ(script.host.node->SendData(2, uint32_t(message.size()), message.data(), true, 0), NetResult::OK);
    }
    script.Run(300);
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::UnknownTarget)], 0u) << "the host's client";
    Bytes data;
    Append32(data, 2);
    AppendBytes(data, message);
    a.peer.Send(NetPacketType::Data, data);
    script.Run(300);
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::UnknownTarget)], 1u) << "a remote";
    EXPECT_EQ(b.peer.Count(NetPacketType::Data), 0);
}

// A datagram from an address without a record is a stranger's, and counted, unless it comes from
// a peer whose connection the server ended lately: that one still sends what it sent before it
// heard of the end. Every sender's record is gone (the linger over) when it sends.
TEST_F(NetServer, LateDatagramsOfAPeerWhoseConnectionEndedAreNoStrangers)
{
    enum class End { Never, Left, Kicked, TimedOut };
    struct Case {
        const char* sender;
        End end;
        uint64_t after;       // from the record's end to the datagram
        uint32_t counted;     // as an unknown sender
    };
    const Case cases[] = {
        {"a stranger", End::Never, 0, 1},
        {"a peer that has just left", End::Left, 0, 0},
        {"a peer the host has just kicked", End::Kicked, 0, 0},
        {"a peer dropped for its silence just now", End::TimedOut, 0, 0},
        {"a peer that left longer ago than the server remembers", End::Left, kNetEndedPeerMemory, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        cServerScript script;
        cRemote& sender = script.AddRemote();
        if (c.end != End::Never) {
            ASSERT_TRUE(script.Join(sender));
            if (c.end == End::Left)
                sender.peer.Send(NetPacketType::Disconnect, {0, 0, 0, 0});
            if (c.end == End::Kicked)
                script.Locked([](cNetServer& server) {
                    return server.KickClient(1, NetReason(NetDisconnectReason::Server_Kicked), false);
                });
            sender.held = c.end == End::TimedOut;   // the server's Pings go unanswered
            ASSERT_TRUE(script.RunUntil([&] { return script.Records() == 1; }, 30000));
        }
        gNow += c.after;
        TakeNetDrops();
        sender.peer.Send(NetPacketType::Data, {0, 0, 0, 0, 1});
        sender.peer.Send(NetPacketType::Ping, {1, 0, 0, 0});
        sender.held = false;
        script.Run(100);
        EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::UnknownSender)], 2 * c.counted);
        EXPECT_EQ(script.Records(), 1);
    }
}

TEST_F(NetServer, PingsRoundTripsAndLimits)
{
    cServerScript script;
    cRemote& a = script.AddRemote();
    cRemote& b = script.AddRemote();
    cRemote& c = script.AddRemote();
    ASSERT_TRUE(script.Join(a));
    ASSERT_TRUE(script.Join(b));
    ASSERT_TRUE(script.Join(c));
    script.TakeHostEvents();

    script.Run(4000);
    int reports = 0;
    for (const NetEvent& event : script.TakeHostEvents())
        reports += event.kind == NetEventKind::Ping && event.clientId == 1 ? 1 : 0;
    EXPECT_EQ(reports, 2) << "PingTimes every 2 s";
    EXPECT_TRUE(script.RunUntil([&] { return a.peer.Count(NetPacketType::Ping) == 1; }, 500))
        << "one Ping after 4 s of silence";

    script.Locked([](cNetServer& server) { return server.SetMaxClients(2); });
    script.Run(100);
    EXPECT_EQ(a.Refusal(), -1) << "the host and the first stay";
    EXPECT_EQ(b.Refusal(), 8);
    EXPECT_EQ(c.Refusal(), 8);

    ASSERT_TRUE(script.RunUntil([&] { return a.Refusal() == 3; }, 6000)) << "the unanswered Ping times out";
    cThreadLockGuard guard(script.host.node->lock);
    EXPECT_EQ(script.host.node->State(), NetClientState::Connected) << "the host's client never pings nor times out";
}

// A new client's Hello arrives before the server has a record for it: the record made for it
// acknowledges the Hello's group, so the client does not send it again.
TEST_F(NetServer, TheGroupOfANewClientsHelloIsAcknowledged)
{
    cServerScript script;
    cRemote& remote = script.AddRemote();
    remote.Hello();
    const uint64_t sent = gNow;
    ASSERT_TRUE(script.RunUntil([&] { return remote.peer.reliable->inFlight.IsEmpty(); }, 1000));
    EXPECT_LT(gNow - sent, remote.peer.reliable->resendInterval) << "settled before its first resend";
}

// Steps of a server that falls behind: each comes `gap` ms after the last, the remotes silent.
void StepLate(cServerScript& script, uint64_t gap, int steps)
{
    for (int i = 0; i < steps; ++i) {
        gNow += gap;
        script.server.Step();
        script.host.Step();
    }
}

TEST_F(NetServer, APingsDeadlineRunsFromWhenItLeaves)
{
    cServerScript script;
    cRemote& remote = script.AddRemote();
    ASSERT_TRUE(script.Join(remote));
    // The Ping is queued in one late step, handed to the connection in the next and flushed in
    // the one after: more than PingIdleTime after it was queued.
    StepLate(script, NetTuning().PingIdleTime + 100, 3);
    remote.peer.Step();
    Bytes ping;
    ASSERT_EQ(remote.peer.Count(NetPacketType::Ping, &ping), 1);
    remote.peer.Send(NetPacketType::Pong, ping);
    script.Run(200);
    EXPECT_EQ(remote.Refusal(), -1);
    EXPECT_EQ(script.Locked([](cNetServer& server) { return server.Record(1)->state; }), NetRecordState::Connected);
}

// The server's worker stalls past a ping deadline with the client's Pong already received but
// not yet read: the step that finally comes reads it before judging the deadline.
TEST_F(NetServer, APongWaitingInTheServersQueueIsReadBeforeALateStepJudgesItsPing)
{
    NetTuning().PingIdleTime = 500;
    cServerScript script;
    cRemote& remote = script.AddRemote();
    ASSERT_TRUE(script.Join(remote));
    ASSERT_TRUE(script.RunUntil([&] { return remote.peer.Count(NetPacketType::Ping) == 1; }, 2000));
    Bytes ping;
    remote.peer.Count(NetPacketType::Ping, &ping);
    remote.peer.Send(NetPacketType::Pong, ping);
    remote.peer.Step();
    StepLate(script, NetTuning().PingIdleTime + 200, 1);
    script.Run(200);
    EXPECT_EQ(remote.Refusal(), -1) << "not dropped with PingTimeOut";
    EXPECT_EQ(script.Locked([](cNetServer& server) { return server.Record(1)->state; }), NetRecordState::Connected);
}

TEST_F(NetServer, APongDropsTheClientOnlyWhenItAnswersTheServersOwnPingLate)
{
    for (const cPongCase& c : PongCases()) {
        cServerScript script;
        cRemote& remote = script.AddRemote();
        ASSERT_TRUE(script.Join(remote)) << c.why;
        NetDropCounts drops{};
        ASSERT_TRUE(PlayPongCase(script, remote.peer, c, drops)) << c.why << ": no Ping of its own";
        EXPECT_EQ(drops[size_t(NetDropKind::StrayPong)], c.stray) << c.why;
        EXPECT_EQ(drops[size_t(NetDropKind::Malformed)], 0u) << c.why;
        if (c.reason >= 0) {
            EXPECT_TRUE(script.RunUntil([&] { return remote.Refusal() == c.reason; })) << c.why;
            continue;
        }
        EXPECT_EQ(remote.Refusal(), -1) << c.why;
        script.Locked([&](cNetServer& server) {
            EXPECT_EQ(server.Record(1)->state, NetRecordState::Connected) << c.why;
            EXPECT_EQ(server.Record(1)->ping.deadline != 0, c.pinged && c.stray != 0)
                << c.why << ": the server's own Ping is out until its own answer";
            return 0;
        });
    }
}

// The record of a client that missed its Pong is deleted once its linger is over; a step that
// comes after the linger still sends its Disconnect first.
TEST_F(NetServer, ARecordDroppedByALateStepStillSendsItsDisconnect)
{
    NetTuning().PingIdleTime = 500;
    NetTuning().ServerDisconnectLinger = 100;
    cServerScript script;
    cRemote& remote = script.AddRemote();
    ASSERT_TRUE(script.Join(remote));
    for (int i = 0; i < 20 && script.Records() > 1; ++i)
        StepLate(script, 300, 1);
    ASSERT_EQ(script.Records(), 1) << "the silent client's record is gone";
    remote.peer.Step();
    EXPECT_EQ(remote.Refusal(), 3) << "PingTimeOut, told before the record went";
}

// A client dropped and forgotten (a lobby member gone from the lobby) is sent nothing more, not
// even a resend: the next connection from its address would read the old one's Disconnect as its
// own and give up. One dropped and not forgotten is told, again until it hears.
TEST_F(NetServer, AForgottenClientIsSentNothingMoreAndAnotherIsToldWhyItWasDropped)
{
    for (const bool forget : {true, false}) {
        SCOPED_TRACE(forget ? "forgotten" : "told");
        cServerScript script;
        cRemote& remote = script.AddRemote();
        ASSERT_TRUE(script.Join(remote));
        remote.held = true;     // acknowledges nothing: whatever the server holds would be resent
        script.Locked([forget](cNetServer& server) { return server.KickClient(1, 0, forget); });
        script.Run(NetTuning().ServerDisconnectLinger + 500);
        remote.held = false;
        remote.peer.Step();
        EXPECT_EQ(remote.Refusal(), forget ? -1 : 0);
        EXPECT_EQ(script.Records(), 1) << "the record is gone after its linger";
    }
}

// A Ping on channel 0 with a sequence far ahead of any the server expects: its channel drops
// it unread.
void SendDroppedPing(cScriptedPeer& peer)
{
    cNetPacket* packet = peer.pool.Acquire();
    packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Ping), 0, 100);
    packet->WriteU64(0);
    packet->Finalize();
    peer.connection.SendRaw(packet);
}

TEST_F(NetServer, HalfOpenHandshakesFreeTheirSlotsAtTheirDeadlineWhateverElseTheySend)
{
    cServerScript script;
    std::vector<cRemote*> crowd;
    for (int i = 0; i < kNetMaxPendingRecords; ++i) {
        crowd.push_back(&script.AddRemote());
        crowd.back()->Hello();
    }
    ASSERT_TRUE(script.RunUntil([&] {
        for (cRemote* remote : crowd) {
            if (remote->peer.Count(NetPacketType::Welcome) == 0)
                return false;
        }
        return true;
    }));
    // Each half-open peer acknowledges the Welcome and keeps sending what its channel drops.
    for (uint64_t t = 0; t < NetTuning().HandshakeTimeout; t += 100) {
        for (cRemote* remote : crowd)
            SendDroppedPing(remote->peer);
        script.Run(100);
    }
    cRemote& real = script.AddRemote();
    real.Hello();
    EXPECT_TRUE(script.RunUntil([&] { return real.peer.Count(NetPacketType::Welcome) == 1; }, 200))
        << "the slots are free once the handshake time-out has passed since the Welcomes";
    for (cRemote* remote : crowd)
        EXPECT_EQ(remote->Refusal(), 5) << "TimedOut";
}

TEST_F(NetServer, ALingeringRecordsNewHelloWaitsForHandshakeRoomLikeANewAddress)
{
    cServerScript script;
    auto crowd = [&] {
        std::vector<cRemote*> remotes;
        for (int i = 0; i < kNetMaxPendingRecords; ++i) {
            remotes.push_back(&script.AddRemote());
            remotes.back()->Hello();
        }
        return remotes;
    };
    std::vector<cRemote*> timedOut = crowd();
    script.Run(NetTuning().HandshakeTimeout + 100);
    crowd();
    script.Run(50);
    for (cRemote* remote : timedOut) {
        remote->peer.Restart();
        remote->own[0] ^= 1;   // a new attempt's key
        remote->Hello();
    }
    script.Run(50);
    int32_t handshakes = script.Locked([](cNetServer& server) {
        int32_t count = 0;
        for (int32_t i = 0; i < server.RecordCount(); ++i)
            count += server.Record(i)->state == NetRecordState::WaitingForConnect ? 1 : 0;
        return count;
    });
    EXPECT_EQ(handshakes, kNetMaxPendingRecords);
}

// A client's every attempt starts its channel at sequence 1 with a new key. A new attempt's Hello
// restarts the handshake of a record still answering the one before, whatever that record has
// queued; the resent Hello of an attempt a record gave up starts nothing.
TEST_F(NetServer, ANewAttemptsHelloRestartsTheHandshakeAndAGivenUpAttemptsHelloStartsNothing)
{
    struct Case {
        const char* why;
        bool giveUpFirst;       // the first attempt ends (its Disconnect) before the second Hello
        bool newKey;            // the second Hello carries a new key
        int welcomes;           // Welcomes the second conversation gets
        int32_t records;
    };
    const Case cases[] = {
        {"a new attempt, the record still waiting for Connect", false, true, 1, 2},
        {"a new attempt after the record gave the first up", true, true, 1, 2},
        {"the given-up attempt's Hello again", true, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cServerScript script;
        cRemote& remote = script.AddRemote();
        remote.Hello();
        ASSERT_TRUE(script.RunUntil([&] { return remote.peer.Count(NetPacketType::Welcome) == 1; }));
        if (c.giveUpFirst) {
            Bytes reason;
            Append32(reason, uint32_t(NetDisconnectReason::TimedOut));
            remote.peer.Send(NetPacketType::Disconnect, reason);
            script.Run(100);
        }
        remote.peer.Restart();
        remote.peer.seen.clear();
        if (c.newKey)
            remote.own[0] ^= 1;
        remote.Hello();
        script.Run(200);
        ASSERT_EQ(remote.peer.Count(NetPacketType::Welcome), c.welcomes);
        EXPECT_EQ(script.Records(), c.records);
        if (c.welcomes == 0)
            continue;
        remote.Connect(Blob({'r'}));
        EXPECT_TRUE(script.RunUntil([&] { return remote.peer.Count(NetPacketType::Connect) == 1; }))
            << "the Welcome answers the new attempt's key";
        EXPECT_EQ(remote.Refusal(), -1);
    }
}

// Anyone can send a datagram with a connected client's address: one that the client's channels
// refuse is dropped and counted, and the client stays.
TEST_F(NetServer, APacketThatCannotBeRoutedIsDroppedAndCountedAndTheClientStays)
{
    struct Case {
        const char* packet;
        std::function<void(cScriptedPeer&)> send;
    };
    const Case cases[] = {
        {"a Ping on channel 200, which no connection has",
         [](cScriptedPeer& peer) { peer.SendRaw(NetPacketType::Ping, 200, 1, {}); }},
        {"a Fragment_Block without its head", [](cScriptedPeer& peer) { peer.Send(NetPacketType::Fragment_Block, {1, 2, 3}); }},
        {"a Ping whose time is cut short", [](cScriptedPeer& peer) { peer.Send(NetPacketType::Ping, {1, 2}); }},
        {"a Pong whose time is cut short", [](cScriptedPeer& peer) { peer.Send(NetPacketType::Pong, {}); }},
        {"a bare Ping forged with the next sequence of channel 0",
         [](cScriptedPeer& peer) {
             peer.SendRaw(NetPacketType::Ping, 0, static_cast<uint8_t>(peer.reliable->nextSequence), {});
         }},
    };
    for (const Case& c : cases) {
        cServerScript script;
        cRemote& remote = script.AddRemote();
        cRemote& other = script.AddRemote();
        ASSERT_TRUE(script.Join(remote));
        ASSERT_TRUE(script.Join(other));
        TakeNetDrops();
        c.send(remote.peer);
        script.Run(1000);
        EXPECT_EQ(remote.Refusal(), -1) << c.packet;
        EXPECT_EQ(other.peer.Count(NetPacketType::Client_Lost), 0) << c.packet;
        EXPECT_EQ(script.Locked([](cNetServer& server) { return server.Record(1)->state; }), NetRecordState::Connected)
            << c.packet;
        EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::Malformed)], 1u) << c.packet;
    }
}

// A forged packet takes the sequence of the client's next packet on channel 0 and arrives first:
// the client's own packet, which the server acknowledges, must still be delivered.
TEST_F(NetServer, AForgedPacketThatTakesTheNextSequenceMakesNoGenuinePacketBeLost)
{
    cServerScript script;
    cRemote& remote = script.AddRemote();
    cRemote& other = script.AddRemote();
    ASSERT_TRUE(script.Join(remote));
    ASSERT_TRUE(script.Join(other));
    TakeNetDrops();
    remote.peer.SendRaw(NetPacketType::Ping, 0, static_cast<uint8_t>(remote.peer.reliable->nextSequence), {});
    script.Run(100);
    remote.peer.Send(NetPacketType::Client_DataChanged, Blob({'n', 'e', 'w'}));
    ASSERT_TRUE(script.RunUntil([&] { return other.peer.Count(NetPacketType::Client_DataChanged) == 1; }, 2000));
    EXPECT_TRUE(remote.peer.reliable->inFlight.IsEmpty()) << "acknowledged";
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::Malformed)], 1u) << "the forged Ping";
    EXPECT_EQ(remote.Refusal(), -1);
}

// The server's worker is held inside a send to the host's client (the client's receive queue
// lock is taken) while another thread frees the client: the client must not go before the send
// is over.
TEST_F(NetServer, TheHostsClientOutlivesASendTheServerHasStarted)
{
    cScriptedNetwork net;
    cDriven<cNetServer> server;
    auto* client = static_cast<cNetClient*>(cClassRecord::CreateInstance(cNetClient::Class(), 12));
    client->AddRef();
    {
        cThreadLockGuard guard(server.node->lock);
        server.node->JoinLocalClient(client, &server.transport, nullptr);
    }
    client->receiveQueue.lock.Lock();
    std::atomic<bool> sending{false};
    std::thread worker([&] {
        cThreadLockGuard guard(server.node->lock);
        sending = true;
        server.node->SetEventInProgress(true);
    });
    while (!sending)
        std::this_thread::yield();
    std::atomic<bool> freed{false};
    std::thread freer([&] {
        client->Release();
        freed = true;
    });
    for (int i = 0; i < 100 && !freed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(freed) << "the client waits for the server's send";
    client->receiveQueue.lock.Unlock();
    worker.join();
    freer.join();
    cThreadLockGuard guard(server.node->lock);
    EXPECT_EQ(server.node->Record(0)->connection.inProcessTarget, nullptr);
    EXPECT_EQ(server.node->SetEventInProgress(false), NetResult::OK) << "later sends reach nobody";
}

}  // namespace
