/*
 * Tests the network API end to end: what each call needs before it works, which of host, client
 * and finder exclude each other, how the peer list is kept, and whole sessions over loopback with
 * bare clients on worker threads. Each test gets freshly reset tuning, a cServices with its thread
 * system, message server and scheduler, and a cTestAPI. Tests move the API only by ticking the
 * scheduler through services->TickUntil. They check the engine messages the API posts, as recorded
 * in gSeen, or the events the bare clients collect.
 */
#include "engine/net/api/net_api.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/net/api/net_api_test_support.h"
#include "engine/net/finder/net_server_finder.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/server/net_server.h"
#include "engine/net/transport/net_startup.h"
#include "host/sockets/simulated_lan.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace net_api_test;

// A bare cNetMessage subclass registered with the class registry; the deferral and stopping tests
// send instances of it, and its inherited flags value decides whether a send waits.
class cApiTestMessage : public cNetMessage {
    BRISOLT_CLASS(cApiTestMessage, cNetMessage);
};
BRISOLT_REGISTER_CLASS(cApiTestMessage);

namespace {

// The API with its event handling and deferred sends in view.
class cTestAPI : public cNetAPI {
public:
    using cNetAPI::HandleEvent;
    // Sum of the DeferredCount() values seen at each flush; a test sets it to 0 just before the
    // tick it measures.
    int32_t deferredAtFlush = 0;

protected:
    // Counts the sends still waiting before the base class flushes them, so a test can tell that a
    // Tick, not the SendMessage call, sent them.
    void FlushDeferredSends() override
    {
        deferredAtFlush += DeferredCount();
        // The count is taken before this call because the deferral test expects DeferredCount() to
        // be 0 once the tick is over.
        cNetAPI::FlushDeferredSends();
    }
};

// As long as the session tests' handshake steps last on their slowed network clock.
constexpr uint64_t kLoadedHandshakeTimeout = 15000;

// Derives a listening port from the process id, so parallel runs of the suite on one machine are
// likely to differ; for a positive id the result lies in 30000..49999, e.g. pid 1000 gives 30000 +
// 7000 % 20000 = 37000.
uint16_t TestPort()
{
    return static_cast<uint16_t>(30000 + (getpid() * 7) % 20000);
}

// Resets tuning, services and API for every test; TearDown takes them down again in the reverse
// order.
class NetApiTest : public NetMessageSuite {
protected:
    void SetUp() override
    {
        // Starts from the default tuning so that no test's changes carry into the next one;
        // TearDown restores the defaults as well.
        NetTuning() = cNetTuning{};
        // With one attempt, a failed handshake ends at once, because the client's Close retries
        // only while more than one attempt remains.
        NetTuning().ConnectAttempts = 1;
        // One attempt, so each step of a handshake, and a Ping's answer, may take many seconds: a
        // loaded machine holds a thread back for that long.
        NetTuning().HandshakeTimeout = kLoadedHandshakeTimeout;
        // Ping reports come every 200 ms of network clock, so the ping wait in the session test
        // ends soon.
        NetTuning().PingReportPeriod = 200;
        // A stopping host waits until its clients' records have lingered out; a short linger
        // still sends each client its Disconnect first.
        NetTuning().ServerDisconnectLinger = kTestDisconnectLinger;
        // The services are built before the API and destroyed after it, so the thread system and
        // message server outlive every API object.
        services = std::make_unique<cServices>();
        api = std::make_unique<cTestAPI>();
    }
    // ShutdownAll stops the API's host, client or finder while the services still exist. The
    // remote bare clients then stop their worker and client threads in their destructors, and only
    // then do the API and services go.
    void TearDown() override
    {
        api->ShutdownAll();
        remote.clear();
        api.reset();
        services.reset();
        NetTuning() = cNetTuning{};
        // Resets the simulated LAN and starts networking again, so the next test begins with a
        // fresh network layer.
        sockets_host::ResetLan();
        StartNetworking();
    }

    // Keeps the new client in `remote` even when it fails to start, so TearDown still stops
    // whatever part of it did start; the caller gets nullptr in that case.
    cBareClient* AddRemote()
    {
        remote.push_back(std::make_unique<cBareClient>());
        cBareClient* client = remote.back().get();
        return client->Start(NetIPv4(127, 0, 0, 1)) ? client : nullptr;
    }
    // The loopback address on the port the API hosts on; the session tests set DefaultPort to
    // TestPort() before they use it.
    cNetAddress HostAddress() const { return MakeNetAddress(NetIPv4(127, 0, 0, 1), NetTuning().DefaultPort); }
    // Client ids in the order of the API's peer list, which lets a test check that the list is
    // sorted.
    std::vector<int32_t> PeerIds() const
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < api->PeerCount(); ++i)
            ids.push_back(api->Peer(i).clientId);
        return ids;
    }

    std::unique_ptr<cServices> services;
    std::unique_ptr<cTestAPI> api;
    std::vector<std::unique_ptr<cBareClient>> remote;
};

// Checks the edges of the name table: the first reason, two inner ones, the count value itself,
// and values below and above the range.
TEST_F(NetApiTest, ReasonNamesCoverTheReasonsAndNameEverythingElseInvalid)
{
    struct Case {
        int32_t reason;
        const char* name;
    };
    for (const Case& c : {Case{0, "Quit"}, Case{8, "Server_TooManyClients"}, Case{13, "Content_Unavailable"},
                          Case{14, "<SIZEOF>"}, Case{-1, "<INVALID_REASON>"}, Case{99, "<INVALID_REASON>"}}) {
        cString name;
        cNetAPI::GetReasonName(name, c.reason);
        EXPECT_STREQ(name.CStr(), c.name) << c.reason;
    }
}

// Init copies the API's DefaultPort field into the network tuning.
TEST_F(NetApiTest, TheStoredDefaultPortBecomesTheNetworkLayersAtInit)
{
    api->DefaultPort = 4321;
    api->Init();
    EXPECT_EQ(NetTuning().DefaultPort, 4321);
}

// Runs before any object exists. With the default tuning's port, the three starters fail outright,
// and every other call names the object it lacks. SetLocalData refuses only null bytes with a
// nonzero length; given real bytes it succeeds with no client, so data can be set before joining.
TEST_F(NetApiTest, OperationsNeedTheirObjectAndAPort)
{
    cNetAddress address;
    cByteArray data;
    NetHostParams description;
    uint32_t length = 0;
    struct Case {
        const char* operation;
        NetResult result;
        NetResult expected;
    };
    // The calls run in the order listed while the array is initialized, so each one sees the state
    // that the ones before it left.
    const Case cases[] = {
        {"Host on port 0", api->Host(), NetResult::Failed},
        {"Connect on port 0", api->Connect(kNetTransportUdp), NetResult::Failed},
        {"StartBrowsing on port 0", api->StartBrowsing(), NetResult::Failed},
        {"ConnectTo", api->ConnectTo(HostAddress()), NetResult::API_NoClient},
        {"DisconnectClient", api->DisconnectClient(0, true), NetResult::API_NoClient},
        {"Disconnect", api->Disconnect(true), NetResult::API_NoClient},
        {"GetServerDescription", api->GetServerDescription(description), NetResult::API_NoClient},
        {"GetPeerAddress", api->GetPeerAddress(0, address), NetResult::API_NoClient},
        {"GetPeerData", api->GetPeerData(0, data), NetResult::API_NoClient},
        {"CopyPeerData", api->CopyPeerData(0, nullptr, length), NetResult::API_NoClient},
        {"SetClientData", api->SetClientData(nullptr, 0), NetResult::API_NoClient},
        {"KickClient", api->KickClient(1, 0, false), NetResult::API_NoServer},
        {"SetMaxClients", api->SetMaxClients(4), NetResult::API_NoServer},
        {"StopHosting", api->StopHosting(true), NetResult::API_NoServer},
        {"StopBrowsing", api->StopBrowsing(), NetResult::API_NoServerFinder},
        {"SetLocalData of null bytes", api->SetLocalData(nullptr, 3), NetResult::Failed},
        {"SetLocalData without a client", api->SetLocalData(reinterpret_cast<const uint8_t*>("me"), 2), NetResult::OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.operation;
    // No started message was posted, since none of the failed starters got that far.
    EXPECT_EQ(services->Count(cNetAPI::NET_HOST_STARTED) + services->Count(cNetAPI::NET_CLIENT_STARTED), 0);
}

// A host owns a local client, so starting another role gives API_ServerExists and calls that
// belong to a joining client give API_LocalClient.
TEST_F(NetApiTest, HostingExcludesJoiningAndBrowsingAndKeepsTheHostsOwnEntry)
{
    NetTuning().DefaultPort = TestPort();
    const uint8_t name[] = {'h', 'o', 's', 't'};
    // Set before Host, so the host's own entry starts out with these four bytes.
    api->SetLocalData(name, 4);
    ASSERT_EQ(api->Host(), NetResult::OK);
    EXPECT_EQ(services->Count(cNetAPI::NET_HOST_STARTED), 1);

    struct Case {
        const char* operation;
        NetResult result;
        NetResult expected;
    };
    const Case cases[] = {
        {"Host", api->Host(), NetResult::API_ServerExists},
        {"Connect", api->Connect(kNetTransportUdp), NetResult::API_ServerExists},
        {"StartBrowsing", api->StartBrowsing(), NetResult::API_ServerExists},
        {"ConnectTo", api->ConnectTo(HostAddress()), NetResult::API_LocalClient},
        {"DisconnectClient", api->DisconnectClient(0, true), NetResult::API_LocalClient},
        {"Disconnect", api->Disconnect(true), NetResult::API_LocalClient},
        {"KickClient of the host", api->KickClient(0, 0, false), NetResult::Failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.operation;
    // LastResult holds the outcome of the most recent call in the list, the refused KickClient of
    // the host's own id 0.
    EXPECT_EQ(api->LastResult, NetResult::Failed);

    // The host's peer list holds just its own entry: id 0, marked local.
    ASSERT_EQ(api->PeerCount(), 1);
    EXPECT_EQ(api->Peer(0).clientId, 0);
    EXPECT_TRUE(api->Peer(0).local);
    uint8_t buffer[8] = {};
    uint32_t length = 3;
    // The length is in and out: with room for 3 of the 4 bytes the copy is refused, and the needed
    // length is written back.
    EXPECT_EQ(api->CopyPeerData(0, buffer, length), NetResult::BufferOverflow);
    EXPECT_EQ(length, 4u) << "one byte short reports the length needed";
    length = sizeof buffer;
    EXPECT_EQ(api->CopyPeerData(0, buffer, length), NetResult::OK);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(buffer[3], 't');
    // 9 names no peer, so the copy reports BadID and writes nothing.
    EXPECT_EQ(api->CopyPeerData(9, buffer, length), NetResult::BadID);

    const uint8_t renamed[] = {'n', 'e', 'w'};
    EXPECT_EQ(api->SetLocalData(renamed, 3), NetResult::OK);
    cByteArray data;
    ASSERT_EQ(api->GetPeerData(0, data), NetResult::OK);
    EXPECT_EQ(data.GetLength(), 3u) << "the host's entry carries the new data at once";

    // With true, the stop is complete when the call returns: the stopped message is already
    // counted and the list is empty without a tick.
    EXPECT_EQ(api->StopHosting(true), NetResult::OK);
    EXPECT_EQ(services->Count(cNetAPI::NET_HOST_STOPPED), 1);
    EXPECT_EQ(api->PeerCount(), 0);
    EXPECT_FALSE(api->Hosting());
}

// A running finder blocks Host, Connect and a second StartBrowsing alike, all with the same
// result.
TEST_F(NetApiTest, BrowsingExcludesHostingAndJoining)
{
    NetTuning().DefaultPort = TestPort();
    ASSERT_EQ(api->StartBrowsing(), NetResult::OK);
    EXPECT_EQ(api->Host(), NetResult::API_ServerFinderExists);
    EXPECT_EQ(api->Connect(kNetTransportUdp), NetResult::API_ServerFinderExists);
    EXPECT_EQ(api->StartBrowsing(), NetResult::API_ServerFinderExists);
    EXPECT_EQ(api->StopBrowsing(), NetResult::OK);
    EXPECT_FALSE(api->Browsing());
}

// Drives HandleEvent directly, with no network. Joins that come as 0, 7, 2, 5 come out sorted. A
// PeerLeft removes one id and posts its id and reason, and a Disconnected empties the whole list.
TEST_F(NetApiTest, ThePeerListStaysSortedByClientId)
{
    for (int32_t id : {0, 7, 2, 5}) {
        NetEvent joined;
        joined.kind = NetEventKind::PeerJoined;
        joined.clientId = id;
        api->HandleEvent(joined);
    }
    EXPECT_EQ(PeerIds(), (std::vector<int32_t>{0, 2, 5, 7}));
    NetEvent left;
    left.kind = NetEventKind::PeerLeft;
    left.clientId = 2;
    left.reason = 11;
    api->HandleEvent(left);
    EXPECT_EQ(PeerIds(), (std::vector<int32_t>{0, 5, 7}));
    // A joined message's payload is just the client id, here 5.
    EXPECT_EQ(services->Count(cNetAPI::NET_PEER_JOINED, {5}), 1);
    // A left message's payload is the id and then the reason, here 2 and 11.
    EXPECT_EQ(services->Count(cNetAPI::NET_PEER_LEFT, {2, 11}), 1);
    NetEvent disconnected;
    disconnected.kind = NetEventKind::Disconnected;
    disconnected.reason = 10;
    api->HandleEvent(disconnected);
    EXPECT_EQ(api->PeerCount(), 0);
    EXPECT_EQ(services->Count(cNetAPI::NET_DISCONNECTED, {10}), 1);
}

// The host's peer list counts its own entry, so PeerCount 2 means that the first remote has joined
// and 3 that the second has.
TEST_F(NetApiTest, AHostWithTwoRemoteClientsReportsTheSessionOnTheMainThreadDuringTicks)
{
    NetTuning().DefaultPort = TestPort();
    ASSERT_EQ(api->Host(), NetResult::OK);
    cBareClient* first = AddRemote();
    cBareClient* second = AddRemote();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // One after the other, so that the first gets id 1 and the second id 2.
    first->Connect(HostAddress());
    ASSERT_TRUE(services->TickUntil([&] { return api->PeerCount() == 2; }));
    second->Connect(HostAddress());
    ASSERT_TRUE(services->TickUntil([&] { return api->PeerCount() == 3; }));
    EXPECT_EQ(PeerIds(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(services->Count(cNetAPI::NET_PEER_JOINED, {1}), 1);
    EXPECT_EQ(services->Count(cNetAPI::NET_PEER_JOINED, {2}), 1);

    const uint8_t data[] = {'r', '1'};
    // The remote's data change reaches the host, which posts NET_PEER_DATA_CHANGED with the
    // remote's id 1.
    first->client->SetLocalData(data, 2);
    ASSERT_TRUE(services->TickUntil([] { return cServices::Count(cNetAPI::NET_PEER_DATA_CHANGED, {1}) > 0; }));
    uint32_t length = 2;
    uint8_t copy[2];
    EXPECT_EQ(api->CopyPeerData(1, copy, length), NetResult::OK);
    EXPECT_EQ(copy[1], '1');
    // Waits for a ping report whose payload has two values and whose first value is 2, the second
    // remote.
    ASSERT_TRUE(services->TickUntil([] {
        for (const cSeenMessage& seen : gSeen) {
            if (seen.code == cNetAPI::NET_PEER_PING && seen.values.size() == 2 && seen.values[0] == 2)
                return true;
        }
        return false;
    }));
    const uint8_t hostData[] = {'h'};
    EXPECT_EQ(api->SetLocalData(hostData, 1), NetResult::OK);
    // The host's own data change reaches the first remote as a PeerDataChanged event.
    ASSERT_TRUE(SpinUntil([&] { return first->Saw(NetEventKind::PeerDataChanged); }));
    // Waits 200 ms more, so that a second copy of the change would have arrived before the count
    // is taken.
    Sleep(200);
    first->Collect();
    EXPECT_EQ(std::count_if(first->events.begin(), first->events.end(),
                            [](const NetEvent& event) { return event.kind == NetEventKind::PeerDataChanged; }),
              1)
        << "the host's SetLocalData sends Client_DataChanged once";
    // The wait below ends once the API has posted NET_SERVER_STATUS_CHANGED for the changed flag.
    EXPECT_EQ(api->SetEventInProgress(true), NetResult::OK);
    ASSERT_TRUE(services->TickUntil([] { return cServices::Count(cNetAPI::NET_SERVER_STATUS_CHANGED) > 0; }));

    {
        // The bare client is used under its lock because its own thread works on it too. Reason 0
        // is Quit, and a non-immediate Disconnect sends the server a Disconnect and lingers before
        // it closes.
        cThreadLockGuard guard(second->client->lock);
        second->client->Disconnect(0, false);
    }
    ASSERT_TRUE(services->TickUntil([] { return cServices::Count(cNetAPI::NET_PEER_LEFT) > 0; }));
    EXPECT_EQ(PeerIds(), (std::vector<int32_t>{0, 1}));
    // Record stores the posting thread of each message, and the test thread is the one that runs
    // every tick.
    EXPECT_TRUE(cServices::AllOnThread(GetCurrentThreadId())) << "every message is sent on the main thread";
}

// The peer must join before the sends, or the messages would have nobody to reach.
TEST_F(NetApiTest, DeferredMessagesWaitForTheNextUpdateAndOthersGoAtOnce)
{
    NetTuning().DefaultPort = TestPort();
    ASSERT_EQ(api->Host(), NetResult::OK);
    cBareClient* peer = AddRemote();
    ASSERT_NE(peer, nullptr);
    peer->Connect(HostAddress());
    ASSERT_TRUE(services->TickUntil([&] { return api->PeerCount() == 2; }));

    cApiTestMessage deferred;
    // Checks the default flags first, so that a change to them fails here plainly instead of on
    // the deferral count.
    ASSERT_EQ(deferred.flags, 10);
    EXPECT_EQ(api->SendMessage(deferred), NetResult::OK);
    EXPECT_EQ(api->DeferredCount(), 1) << "Flags 10 waits for the next update";
    api->ReleasePendingEntries();
    EXPECT_EQ(api->DeferredCount(), 1) << "the match layer's release leaves deferred sends alone";
    // Reset so that only the flush in the next tick is counted.
    api->deferredAtFlush = 0;
    services->Tick();
    EXPECT_EQ(api->deferredAtFlush, 1);
    EXPECT_EQ(api->DeferredCount(), 0);
    // Each wait counts turns, and ends too when the peer's connection does, so that a failure names it.
    const auto messageOrEnd = [&] {
        return peer->Saw(NetEventKind::Message) || peer->Saw(NetEventKind::Disconnected) ||
               peer->Saw(NetEventKind::ConnectionFailed);
    };
    ASSERT_TRUE(services->TickUntil(messageOrEnd));
    ASSERT_TRUE(peer->Saw(NetEventKind::Message)) << "the peer's connection ended first";

    // Cleared so that the next wait sees only the second message.
    peer->events.clear();
    cApiTestMessage direct;
    direct.flags = 0;
    EXPECT_EQ(api->SendMessage(direct), NetResult::OK);
    EXPECT_EQ(api->DeferredCount(), 0) << "Flags 0 is sent at once";
    ASSERT_TRUE(services->TickUntil(messageOrEnd));
    EXPECT_TRUE(peer->Saw(NetEventKind::Message)) << "the peer's connection ended first";
}

// First an attempt that nobody answers, then a real join of a server started outside the API, then
// a kick from that server.
TEST_F(NetApiTest, AClientReportsItsSessionAndItsEnd)
{
    NetTuning().DefaultPort = TestPort();
    // Nobody answers: a short handshake time-out ends the attempt soon.
    NetTuning().HandshakeTimeout = 300;
    ASSERT_EQ(api->Connect(kNetTransportUdp), NetResult::OK);
    EXPECT_EQ(services->Count(cNetAPI::NET_CLIENT_STARTED), 1);
    EXPECT_EQ(api->Connect(kNetTransportUdp), NetResult::API_ClientExists);
    EXPECT_EQ(api->Host(), NetResult::API_ClientExists);
    // Nothing answers on this loopback port, so after 300 ms of network clock the single attempt
    // fails and the API posts NET_CONNECT_FAILED.
    ASSERT_EQ(api->ConnectTo(MakeNetAddress(NetIPv4(127, 0, 0, 1), 9)), NetResult::OK);
    ASSERT_TRUE(services->TickUntil([] { return cServices::Count(cNetAPI::NET_CONNECT_FAILED) > 0; }))
        << "nobody there";
    // Puts back the long time-out for the real handshake that follows.
    NetTuning().HandshakeTimeout = kLoadedHandshakeTimeout;

    // A bare server of the engine with its host's client, then the API joins it.
    cBareClient hostClient;
    ASSERT_TRUE(hostClient.Start(NetIPv4(127, 0, 0, 1)));
    // Starts an engine server thread directly, outside the API, and takes the reference that
    // cServerThreads releases however the test ends.
    auto* server = static_cast<cNetServer*>(cThreadSystem::StartThread(12, cNetServer::Class()));
    ASSERT_NE(server, nullptr);
    server->AddRef();
    cNetTransport serverTransport;
    // Stops the server's threads before its transport goes, however the test ends.
    struct cServerThreads {
        cNetServer* server;
        cNetSocketConnection* worker = nullptr;
        ~cServerThreads()
        {
            if (worker != nullptr)
                StopAndRelease(worker);
            StopAndRelease(server);
        }
    } threads{server};
    // Port 0 lets the transport choose the port; serverTransport.port is read back for
    // serverAddress.
    ASSERT_EQ(serverTransport.Open(kNetTransportUdp, 0, NetIPv4(127, 0, 0, 1)), NetResult::OK);
    cNetSocketConnection* serverWorker = StartReceiveWorker(&serverTransport, server);
    ASSERT_NE(serverWorker, nullptr);
    // Handed to the guard only once it has started, so the destructor stops the worker before the
    // server.
    threads.worker = serverWorker;
    {
        // The server's lock and then the client's are both held while the host's client joins in
        // process, since both threads may touch them.
        cThreadLockGuard serverGuard(server->lock);
        cThreadLockGuard clientGuard(hostClient.client->lock);
        server->JoinLocalClient(hostClient.client, &serverTransport, nullptr);
    }
    cThread::WakeUntilReleased(serverWorker);
    cThread::WakeUntilReleased(server);
    cNetAddress serverAddress = MakeNetAddress(NetIPv4(127, 0, 0, 1), serverTransport.port);

    // Each wait ends with the connection's next outcome, whichever it is, so that a failure names it.
    ASSERT_EQ(api->ConnectTo(serverAddress), NetResult::OK);
    // More than 1, because the failed attempt earlier has already posted one NET_CONNECT_FAILED;
    // the wait ends on the next outcome of either kind.
    ASSERT_TRUE(services->TickUntil([] {
        return cServices::Count(cNetAPI::NET_CONNECTED) + cServices::Count(cNetAPI::NET_CONNECT_FAILED) > 1;
    }));
    // The API's client should get id 1, as the server's own local client holds 0.
    ASSERT_EQ(cServices::Count(cNetAPI::NET_CONNECTED, {1}), 1) << "the handshake with the server failed";
    EXPECT_EQ(PeerIds(), (std::vector<int32_t>{0, 1}));
    // Index 1 of the sorted list is the API's own entry, marked local.
    EXPECT_TRUE(api->Peer(1).local);
    cBareClient* other = AddRemote();
    ASSERT_NE(other, nullptr);
    other->Connect(serverAddress);
    ASSERT_TRUE(services->TickUntil([&] {
        return cServices::Count(cNetAPI::NET_PEER_JOINED, {2}) > 0 || other->Saw(NetEventKind::ConnectionFailed) ||
               cServices::Count(cNetAPI::NET_DISCONNECTED) > 0;
    }));
    ASSERT_EQ(cServices::Count(cNetAPI::NET_PEER_JOINED, {2}), 1)
        << (other->Saw(NetEventKind::ConnectionFailed) ? "the second client's handshake failed"
                                                        : "the API's client was disconnected");
    // The kick comes from the server side, not the API; the check below expects its value, 11, as
    // the reason in NET_DISCONNECTED.
    EXPECT_EQ(server->KickClient(1, static_cast<int32_t>(NetDisconnectReason::Server_Kicked), false), NetResult::OK);
    ASSERT_TRUE(services->TickUntil([] { return cServices::Count(cNetAPI::NET_DISCONNECTED) > 0; }));
    EXPECT_EQ(cServices::Count(cNetAPI::NET_DISCONNECTED, {11}), 1) << "kicked, not ended for another reason";
    // The end of the session empties the peer list.
    EXPECT_EQ(api->PeerCount(), 0);

    // The client object outlives the kick, so Disconnect still succeeds and posts
    // NET_CLIENT_STOPPED.
    EXPECT_EQ(api->Disconnect(true), NetResult::OK);
    EXPECT_EQ(services->Count(cNetAPI::NET_CLIENT_STOPPED), 1);
    EXPECT_TRUE(cServices::AllOnThread(GetCurrentThreadId()));
}

// A non-immediate StopHosting leaves the API Stopping until ticks finish the stop, and each client
// should then see Server_Shutdown as its reason.
TEST_F(NetApiTest, APoliteStopAsksTheClientsToLeaveThenStopsTheThreads)
{
    NetTuning().DefaultPort = TestPort();
    ASSERT_EQ(api->Host(), NetResult::OK);
    std::vector<cBareClient*> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(AddRemote());
        ASSERT_NE(clients.back(), nullptr);
        clients.back()->Connect(HostAddress());
    }
    const auto anyFailed = [&] {
        return std::any_of(clients.begin(), clients.end(),
                           [](cBareClient* client) { return client->Saw(NetEventKind::ConnectionFailed); });
    };
    // 4 is the host's own entry plus the three clients; the wait also ends early if any handshake
    // fails, so the assert names it.
    ASSERT_TRUE(services->TickUntil([&] { return api->PeerCount() == 4 || anyFailed(); }));
    ASSERT_FALSE(anyFailed()) << "a client's handshake failed";
    // Each client must have seen Connected before the stop, so that the Disconnected it sees later
    // comes from the shutdown.
    for (cBareClient* client : clients)
        ASSERT_TRUE(SpinUntil([&] { return client->Saw(NetEventKind::Connected); }));
    // false asks for the polite stop: the API stays Stopping while the clients are told to leave.
    EXPECT_EQ(api->StopHosting(false), NetResult::OK);
    EXPECT_TRUE(api->Stopping());
    // While stopping, the API refuses sends; the temporary message lives until the end of the full
    // expression.
    EXPECT_EQ(api->SendMessage(*std::make_unique<cApiTestMessage>()), NetResult::API_LocalClient);
    // The stop ends on a later tick, after the clients' records have lingered for
    // ServerDisconnectLinger.
    ASSERT_TRUE(services->TickUntil([] { return cServices::Count(cNetAPI::NET_HOST_STOPPED) > 0; }));
    for (cBareClient* client : clients) {
        EXPECT_TRUE(SpinUntil([&] {
            return client->Saw(NetEventKind::Disconnected, static_cast<int32_t>(NetDisconnectReason::Server_Shutdown));
        }));
    }
    EXPECT_FALSE(api->Hosting());
    EXPECT_FALSE(api->HasClient());
    EXPECT_FALSE(api->Stopping());
}

// Answers the finder's first ServerBrowse from a server socket on 127.0.0.1 with a
// ServerInformation of an empty identity.
void AnswerFirstBrowse(cNetTransport& server)
{
    // Binds the API's DefaultPort on loopback, so the finder's browse lands on this socket.
    ASSERT_EQ(server.Open(kNetTransportUdp, NetTuning().DefaultPort, NetIPv4(127, 0, 0, 1)), NetResult::OK);
    uint8_t buffer[2048];
    cNetAddress source;
    // size is reset on each try because ReceiveFrom writes the received length back into it;
    // source keeps the finder's address for the reply.
    ASSERT_TRUE(SpinUntil([&] {
        uint32_t size = sizeof buffer;
        return server.ReceiveFrom(buffer, size, &source) == NetResult::OK;
    }));
    const uint8_t reply[] = {14, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    cNetPacketPool pool;
    cNetPacket* packet = pool.Acquire();
    // The reply goes through a pooled packet so that Finalize yields the bytes to send back.
    packet->InitFromDatagram(source, reply, sizeof reply);
    packet->Finalize();
    ASSERT_EQ(server.SendTo(source, packet->bytes.GetData(), packet->Size()), NetResult::OK);
    // The packet goes back to the pool it came from.
    pool.Release(packet);
}

// The finder posts NET_SERVERS_FOUND once it has a record of the answering socket.
TEST_F(NetApiTest, BrowsingFindsAServerAndPostsTheFinder)
{
    NetTuning().DefaultPort = TestPort();
    ASSERT_EQ(api->StartBrowsing(), NetResult::OK);
    cNetTransport server;
    ASSERT_NO_FATAL_FAILURE(AnswerFirstBrowse(server));
    ASSERT_TRUE(services->TickUntil([] { return cServices::Count(cNetAPI::NET_SERVERS_FOUND) > 0; }));
    // The most recent recorded message carries the finder itself as its object payload.
    EXPECT_EQ(gSeen.back().object, api->Finder());
    {
        // The records are read under the finder's lock, as the finder's threads write them.
        cThreadLockGuard guard(api->Finder()->lock);
        ASSERT_EQ(api->Finder()->RecordCount(), 1);
        EXPECT_EQ(api->Finder()->Record(0).address.ipv4, NetIPv4(127, 0, 0, 1));
    }
    EXPECT_EQ(api->StopBrowsing(), NetResult::OK);
}

// What the handler below saw: whether another thread could take the finder's lock while it ran
// (that thread is joined once the message has gone), and whether it stopped browsing.
cNetAPI* gBrowsingApi = nullptr;
std::thread gLockTaker;
bool gFinderLockFree = false;
bool gStoppedBrowsing = false;

// Stops browsing as soon as servers are found, as a menu that joins the first one would; only
// when the finder's lock is free, since stopping waits for the finder's threads, which take it.
void StopBrowsingWhenFound(cObject*, const cMessage&)
{
    cNetServerFinder* finder = gBrowsingApi->Finder();
    // Runs once: a missing finder or an existing lock-taker thread makes a later call return at
    // once.
    if (finder == nullptr || gLockTaker.joinable())
        return;
    // The flag is shared-owned, so it stays alive for the thread even if the handler returns
    // before the thread stores to it.
    auto taken = std::make_shared<std::atomic<bool>>(false);
    gLockTaker = std::thread([finder, taken] {
        cThreadLockGuard guard(finder->lock);
        taken->store(true);
    });
    // Had the handler run under the finder's lock, the thread would block there, the spin would
    // give up, and browsing would not be stopped.
    gFinderLockFree = SpinUntil([&] { return taken->load(); });
    if (gFinderLockFree)
        gStoppedBrowsing = gBrowsingApi->StopBrowsing() == NetResult::OK;
}

// A message handler that stops browsing exercises the order the API keeps: it posts
// NET_SERVERS_FOUND only after releasing the finder's lock.
TEST_F(NetApiTest, AHandlerOfTheServersFoundMessageRunsOutsideTheFindersLockAndMayStopBrowsing)
{
    NetTuning().DefaultPort = TestPort();
    gBrowsingApi = api.get();
    cObject stopper;
    // The message type is the cNetAPI class index paired with the found code.
    const cMessageType found{cNetAPI::Class()->Index(), cNetAPI::NET_SERVERS_FOUND};
    services->messages.Subscribe(&stopper, &StopBrowsingWhenFound, found);
    ASSERT_EQ(api->StartBrowsing(), NetResult::OK);
    cNetTransport server;
    ASSERT_NO_FATAL_FAILURE(AnswerFirstBrowse(server));
    // Ends once the handler has started its lock-taker thread.
    const bool handled = services->TickUntil([] { return gLockTaker.joinable(); });
    // Unsubscribed before the stopper goes out of scope.
    services->messages.Unsubscribe(&stopper, found);
    // Joined whether or not the wait succeeded, since a std::thread still joinable when destroyed
    // calls std::terminate.
    if (gLockTaker.joinable())
        gLockTaker.join();
    ASSERT_TRUE(handled);
    EXPECT_TRUE(gFinderLockFree);
    EXPECT_TRUE(gStoppedBrowsing);
    // After StopBrowsing the API holds no finder.
    EXPECT_EQ(api->Finder(), nullptr);
}

}  // namespace
