// A hosted session on worker threads: the server with the host's in-process client, remote
// clients with their receive workers, over real loopback UDP and over the Steam stand-in.

#include "engine/core/app/thread_system.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/net/client/net_client.h"
#include "engine/net/interface/net_socket_connection.h"
#include "engine/net/interface/net_threads.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/server/net_server.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_transport.h"
#include "engine/net/transport/net_tuning.h"
#include "host/steam/steam_api.h"
#include "host/steam/steam_networking.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class cSessionTestMessage : public cNetMessage {
    BRISOLT_CLASS(cSessionTestMessage, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record);
    // count is the single property the class declares, as "Count", and it is the number Collect
    // later reads back to tell one send's delivery from another's.
    int32_t count = 0;
};

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"

void cSessionTestMessage::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("Count", &cSessionTestMessage::count);
}
BRISOLT_REGISTER_CLASS(cSessionTestMessage);

namespace {

// A plain copy of one event, kept after its message has been released; count is -1 when the event
// carried no cSessionTestMessage.
struct cSeenEvent {
    NetEventKind kind;
    int32_t clientId;
    int32_t reason;
    int32_t count;  // of a cSessionTestMessage
};

// One interface thread with the receive worker of its transport.
template <typename T>
struct cNode {
    T* node = nullptr;
    cNetSocketConnection* worker = nullptr;
    cNetTransport transport;
    std::vector<cSeenEvent> seen;   // main thread only

    // A negative kind starts only the thread, which is how the host's client is started before
    // JoinLocalClient gives it the server's transport. Otherwise the transport opens on port 0 at
    // bind, and a receive worker is started to feed the node. The AddRef is balanced by
    // StopAndRelease in Stop.
    bool Start(int32_t kind, uint32_t bind)
    {
        node = static_cast<T*>(cThreadSystem::StartThread(12, T::Class()));
        if (node == nullptr)
            return false;
        node->AddRef();
        if (kind < 0)
            return true;
        if (transport.Open(kind, 0, bind) != NetResult::OK)
            return false;
        worker = StartReceiveWorker(&transport, node);
        return worker != nullptr;
    }
    // Wakes the worker, if any, and then the interface thread, so work queued under the lock is
    // picked up.
    void Wake()
    {
        if (worker != nullptr)
            cThread::WakeUntilReleased(worker);
        cThread::WakeUntilReleased(node);
    }
    // The transport is closed only after both threads that read from it have been stopped.
    void Stop()
    {
        StopAndRelease(worker);
        StopAndRelease(node);
        transport.Close();
    }
    // Uses the port the transport actually received, since Start asks for port 0.
    cNetAddress Address() const { return MakeNetAddress(NetIPv4(127, 0, 0, 1), transport.port); }
};

using cClientNode = cNode<cNetClient>;

class NetSessionThreads : public NetMessageSuite {
protected:
    // Tuning is reset to its defaults, apart from allowing a single connect attempt. TearDown
    // resets it again so the next test starts from the same values.
    void SetUp() override
    {
        NetTuning() = cNetTuning{};
        NetTuning().ConnectAttempts = 1;
        ASSERT_EQ(StartNetworking(), 0);
        system = new cThreadSystem();
    }
    // Remote clients are stopped first, then the host and the server, and only then is the thread
    // system destroyed.
    void TearDown() override
    {
        for (auto& client : clients)
            client->Stop();
        host.Stop();
        server.Stop();
        system->Destroy();
        NetTuning() = cNetTuning{};
    }

    // The server gets a loopback transport and the host client gets none. JoinLocalClient then
    // attaches the host to the server's transport while both locks are held, taking the server
    // lock before the host lock. The threads are woken only after the locks are released.
    bool Host(const NetHostParams& params, int32_t kind = kNetTransportUdp)
    {
        if (!server.Start(kind, NetIPv4(127, 0, 0, 1)) || !host.Start(-1, 0))
            return false;
        {
            cThreadLockGuard serverGuard(server.node->lock);
            cThreadLockGuard hostGuard(host.node->lock);
            server.node->JoinLocalClient(host.node, &server.transport, &params);
        }
        server.Wake();
        host.Wake();
        return true;
    }
    cClientNode* AddClient(int32_t kind = kNetTransportUdp)
    {
        // The node is kept in clients even when Start fails, so TearDown still stops whatever did
        // start.
        clients.push_back(std::make_unique<cClientNode>());
        cClientNode* client = clients.back().get();
        return client->Start(kind, NetIPv4(127, 0, 0, 1)) ? client : nullptr;
    }
    // The transport is set with an empty address before Connect names the server. Both calls
    // happen under the client lock, and the wake comes after that lock is released.
    static void Connect(cClientNode& client, const cNetAddress& address)
    {
        {
            cThreadLockGuard guard(client.node->lock);
            client.node->SetTransport(&client.transport, cNetAddress{});
            client.node->Connect(address);
        }
        client.Wake();
    }

    // Takes the client's events into its list, on the main thread.
    static void Collect(cClientNode& client)
    {
        // Events and their data are moved out while the lock is held and unpacked after it is
        // released, so the client thread is blocked only for the swap.
        cNetEventRing ring;
        cByteArray data;
        {
            cThreadLockGuard guard(client.node->lock);
            client.node->TakeEvents(ring, data);
        }
        while (!ring.IsEmpty()) {
            NetEvent event = ring.PopFront();
            int32_t count = -1;
            if (event.message != nullptr) {
                if (event.message->IsA(cSessionTestMessage::Class()))
                    count = static_cast<cSessionTestMessage*>(event.message)->count;
                event.message->Release();
            }
            client.seen.push_back({event.kind, event.clientId, event.reason, count});
        }
    }
    // -100 matches anything. value is compared against both reason and count, so one argument
    // covers Disconnected reasons and Message counts. seen only grows, so counts are cumulative
    // over the test; for example, Count(host, Message, -100, 101) counts every delivery of the
    // first relay.
    static int Count(cClientNode& client, NetEventKind kind, int32_t clientId = -100, int32_t value = -100)
    {
        Collect(client);
        int count = 0;
        for (const cSeenEvent& event : client.seen) {
            count += event.kind == kind && (clientId == -100 || event.clientId == clientId) &&
                             (value == -100 || event.reason == value || event.count == value)
                         ? 1
                         : 0;
        }
        return count;
    }
    static bool Wait(cClientNode& client, NetEventKind kind, int32_t clientId = -100, int32_t value = -100)
    {
        // Each poll runs Count, which collects new events first, so waiting and counting share the
        // same list.
        return SpinUntil([&] { return Count(client, kind, clientId, value) > 0; });
    }
    static NetResult Send(cClientNode& client, int32_t target, int32_t count)
    {
        // Builds the message through the class registry, serializes it into a memory stream and
        // releases it. Only the serialized bytes are handed to SendData.
        auto* message = static_cast<cSessionTestMessage*>(cClassRecord::CreateInstance(cSessionTestMessage::Class(), 0));
        message->AddRef();
        message->count = count;
        cMemoryStream stream;
        NetResult result = cNetMessage::Serialize(stream, *message);
        message->Release();
        if (result != NetResult::OK)
            return result;
        cThreadLockGuard guard(client.node->lock);
        return client.node->SendData(target, static_cast<uint32_t>(stream.GetBytes().GetLength()),
                                     stream.GetBytes().GetData(), true, 0);
    }
    int32_t Records()
    {
        cThreadLockGuard guard(server.node->lock);
        return server.node->RecordCount();
    }

    cThreadSystem* system = nullptr;
    cNode<cNetServer> server;
    cClientNode host;
    std::vector<std::unique_ptr<cClientNode>> clients;
};

TEST_F(NetSessionThreads, AHostAndThreeRemoteClientsOnLoopbackUdp)
{
    NetHostParams params;
    // The address filter is enabled, and all four remote addresses are added to it before anyone
    // connects.
    params.maxClients = 4;
    params.options = kNetHostAddressFilter;
    ASSERT_TRUE(Host(params));
    cClientNode* remote[4];
    for (cClientNode*& client : remote) {
        client = AddClient();
        ASSERT_NE(client, nullptr);
        cThreadLockGuard guard(server.node->lock);
        ASSERT_EQ(server.node->AddAddressFilter(client->Address(), -1), NetResult::OK);
    }
    // Each remote waits for Connected before the next one starts. The later checks rely on this
    // order, treating remote i as client id i + 1.
    for (int i = 0; i < 3; ++i) {
        Connect(*remote[i], server.Address());
        ASSERT_TRUE(Wait(*remote[i], NetEventKind::Connected)) << i;
    }
    for (int id = 1; id <= 3; ++id)
        EXPECT_TRUE(Wait(host, NetEventKind::PeerJoined, id)) << "the host hears of client " << id;
    EXPECT_TRUE(Wait(*remote[0], NetEventKind::PeerJoined, 3)) << "the first hears of the third";
    EXPECT_EQ(Count(*remote[2], NetEventKind::PeerJoined), 2) << "the third learns of the first two from its Connect";

    // target, followed by whether the host, the first, the second and the third remote should
    // receive the message.
    struct Relay {
        int32_t target;
        bool host, first, second, third;
    };
    // Each round sends a fresh count of 101 to 104, so earlier deliveries never match the current
    // round.
    int32_t count = 100;
    for (const Relay& r : {Relay{0, true, false, false, false}, Relay{-2, true, false, true, true},
                           Relay{-1, true, true, true, true}, Relay{3, false, false, false, true}}) {
        ++count;
        ASSERT_EQ(Send(*remote[0], r.target, count), NetResult::OK);
        const bool wanted[4] = {r.host, r.first, r.second, r.third};
        cClientNode* ends[4] = {&host, remote[0], remote[1], remote[2]};
        for (int i = 0; i < 4; ++i) {
            if (wanted[i]) {
                EXPECT_TRUE(Wait(*ends[i], NetEventKind::Message, -100, count)) << r.target << " to " << i;
            }
        }
        // After every wanted copy has arrived, the pause gives stray or duplicate copies time to
        // show up. The exact counts then catch both extras and deliveries to members that were not
        // targeted.
        Sleep(100);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Count(*ends[i], NetEventKind::Message, -100, count), wanted[i] ? 1 : 0) << r.target << " to " << i;
    }

    Connect(*remote[3], server.Address());
    // The host and three remotes already fill a session of maxClients 4.
    ASSERT_TRUE(Wait(*remote[3], NetEventKind::ConnectionFailed, -100, 8)) << "a fourth remote is one too many";

    {
        // Dropping the third remote's filter entry removes it from the session. The record
        // disappears later than the events, hence the polling.
        cThreadLockGuard guard(server.node->lock);
        ASSERT_EQ(server.node->RemoveAddressFilter(remote[2]->Address()), NetResult::OK);
    }
    EXPECT_TRUE(Wait(*remote[2], NetEventKind::Disconnected, -100, 0)) << "Quit";
    EXPECT_TRUE(Wait(host, NetEventKind::PeerLeft, 3, 0));
    EXPECT_TRUE(SpinUntil([&] {
        cThreadLockGuard guard(server.node->lock);
        return server.node->FindRecord(remote[2]->Address()) < 0;
    })) << "then no record";

    {
        cThreadLockGuard guard(server.node->lock);
        // Lowering the limit to 2 disconnects the second remote (id 2). The host and the first
        // remote stay.
        server.node->SetMaxClients(2);
    }
    EXPECT_TRUE(Wait(*remote[1], NetEventKind::Disconnected, -100, 8));
    EXPECT_TRUE(Wait(host, NetEventKind::PeerLeft, 2, 8));
    EXPECT_EQ(Count(*remote[0], NetEventKind::Disconnected), 0);

    const uint64_t asked = NetNow();
    // Called without taking the server lock. The elapsed time is measured around the call itself.
    server.node->Shutdown(true);
    EXPECT_LE(NetNow() - asked, 3000u) << "a polite shutdown ends by its 2 s deadline (with room for a loaded machine)";
    // After the shutdown the first remote disconnects, while the host's client receives no
    // Disconnected.
    EXPECT_TRUE(Wait(*remote[0], NetEventKind::Disconnected, -100, 10));
    EXPECT_EQ(Count(host, NetEventKind::Disconnected), 0) << "the host's own client stays";
}

TEST_F(NetSessionThreads, OneClientOverSteamPeerToPeerPackets)
{
    // Clears the Steam host and networking state so the test starts from nothing.
    steam_host::Reset();
    steam_host::ResetNetworking();
    ASSERT_TRUE(SteamAPI_Init());
    NetHostParams params;
    params.transportKind = kNetTransportSteamGameServer;
    ASSERT_TRUE(Host(params, kNetTransportSteamGameServer));
    cClientNode* client = AddClient(kNetTransportSteam);
    ASSERT_NE(client, nullptr);
    // The client addresses the server by the game server's Steam id rather than by a loopback
    // port.
    Connect(*client, MakeSteamAddress(steam_host::GameServerSteamId()));
    ASSERT_TRUE(Wait(*client, NetEventKind::Connected));
    EXPECT_TRUE(Wait(host, NetEventKind::PeerJoined, 1));
    ASSERT_EQ(Send(*client, 0, 55), NetResult::OK);
    EXPECT_TRUE(Wait(host, NetEventKind::Message, -100, 55));
    // The clients, the host and the server are stopped before SteamAPI_Shutdown, so no worker
    // still uses Steam networking after shutdown.
    for (auto& node : clients)
        node->Stop();
    host.Stop();
    server.Stop();
    SteamAPI_Shutdown();
    steam_host::ResetNetworking();
}

}  // namespace
