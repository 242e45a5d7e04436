// The network client and server beside ENet on loopback UDP: reliable ordered messages of 100
// and 4,000 bytes echoed by the server to their sender (messages/s, bytes/s counted once, on
// the way out), and the round trip of one 64-byte echo. Ours is bounded by design: at most six
// reliable packets in flight per channel, a client step every 10 ms and a server step every
// 20 ms; the ratio to ENet is the figure.

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/net/client/net_client.h"
#include "engine/net/interface/net_socket_connection.h"
#include "engine/net/server/net_server.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_transport.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <enet/enet.h>
#include <thread>
#include <vector>

// Counts the Data packets that come back instead of decoding them.
class cBenchClient : public cNetClient {
    BRISOLT_CLASS(cBenchClient, cNetClient);

protected:
    NetResult OnDataPacket(cNetPacket* packet) override
    {
        pool.Release(packet);
        received.fetch_add(1, std::memory_order_release);
        return NetResult::OK;
    }

public:
    std::atomic<int64_t> received{0};
};
BRISOLT_REGISTER_CLASS(cBenchClient);

namespace {

constexpr int32_t kEchoToSender = -1;
constexpr auto kGiveUp = std::chrono::seconds(60);

template <typename Done>
bool Await(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + kGiveUp;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A server and one remote client of ours on loopback, each with its receive worker.
class cOurSession {
public:
    cOurSession()
    {
        static const bool registered = cClassRegistry::Global().FinalizeHierarchy();
        StartNetworking();
        m_system = new cThreadSystem();
        const uint32_t loopback = NetIPv4(127, 0, 0, 1);
        m_serverTransport.Open(kNetTransportUdp, 0, loopback);
        m_clientTransport.Open(kNetTransportUdp, 0, loopback);
        m_server = static_cast<cNetServer*>(cThreadSystem::StartThread(12, cNetServer::Class()));
        client = static_cast<cBenchClient*>(cThreadSystem::StartThread(12, cBenchClient::Class()));
        m_serverWorker = StartWorker(m_serverTransport, m_server);
        m_clientWorker = StartWorker(m_clientTransport, client);
        ready = registered && m_server != nullptr && client != nullptr && m_serverWorker != nullptr &&
                m_clientWorker != nullptr;
        if (!ready)
            return;
        m_server->AddRef();
        client->AddRef();
        {
            cThreadLockGuard guard(m_server->lock);
            m_server->SetTransport(&m_serverTransport, cNetAddress{});
        }
        {
            cThreadLockGuard guard(client->lock);
            client->SetTransport(&m_clientTransport, cNetAddress{});
            client->Connect(MakeNetAddress(loopback, m_serverTransport.port));
        }
        for (cThread* thread : {static_cast<cThread*>(m_serverWorker), static_cast<cThread*>(m_clientWorker),
                                static_cast<cThread*>(m_server), static_cast<cThread*>(client)})
            cThread::WakeUntilReleased(thread);
        ready = Await([&] {
            cThreadLockGuard guard(client->lock);
            return client->State() == NetClientState::Connected;
        });
    }
    ~cOurSession()
    {
        for (cThread* thread : {static_cast<cThread*>(m_clientWorker), static_cast<cThread*>(m_serverWorker),
                                static_cast<cThread*>(client), static_cast<cThread*>(m_server)}) {
            if (thread != nullptr) {
                StopThreadAndWait(thread);
                thread->Release();
            }
        }
        m_clientTransport.Close();
        m_serverTransport.Close();
        m_system->Destroy();
    }

    void Send(const std::vector<uint8_t>& message)
    {
        cThreadLockGuard guard(client->lock);
        client->SendData(kEchoToSender, static_cast<uint32_t>(message.size()), message.data(), true, 0);
    }

    bool ready = false;
    cBenchClient* client = nullptr;

private:
    static cNetSocketConnection* StartWorker(cNetTransport& transport, cNetInterface* owner)
    {
        auto* worker = static_cast<cNetSocketConnection*>(cThreadSystem::StartThread(12, cNetSocketConnection::Class()));
        if (worker != nullptr) {
            worker->AddRef();
            worker->transport = &transport;
            worker->owner = owner;
        }
        return worker;
    }

    cThreadSystem* m_system = nullptr;
    cNetTransport m_serverTransport;
    cNetTransport m_clientTransport;
    cNetServer* m_server = nullptr;
    cNetSocketConnection* m_serverWorker = nullptr;
    cNetSocketConnection* m_clientWorker = nullptr;
};

// An ENet server that echoes every packet to its sender on its own thread, and one client.
class cEnetSession {
public:
    cEnetSession()
    {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        m_server = enet_host_create(&address, 4, 1, 0, 0);
        m_client = enet_host_create(nullptr, 1, 1, 0, 0);
        if (m_server == nullptr || m_client == nullptr)
            return;
        m_echo = std::thread([this] { Echo(); });
        ENetAddress target = m_server->address;
        enet_address_set_host_ip(&target, "127.0.0.1");
        m_peer = enet_host_connect(m_client, &target, 1, 0);
        ENetEvent event;
        ready = m_peer != nullptr && enet_host_service(m_client, &event, 5000) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
    }
    ~cEnetSession()
    {
        m_stop = true;
        if (m_echo.joinable())
            m_echo.join();
        if (m_client != nullptr)
            enet_host_destroy(m_client);
        if (m_server != nullptr)
            enet_host_destroy(m_server);
        enet_deinitialize();
    }

    void Send(const std::vector<uint8_t>& message)
    {
        enet_peer_send(m_peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    // Services the client until `count` echoes have come back.
    bool Receive(int64_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + kGiveUp;
        while (count > 0) {
            ENetEvent event;
            if (enet_host_service(m_client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
                --count;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        }
        return true;
    }

    bool ready = false;

private:
    void Echo()
    {
        while (!m_stop) {
            ENetEvent event;
            if (enet_host_service(m_server, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_peer_send(event.peer, 0, event.packet);
        }
    }

    ENetHost* m_server = nullptr;
    ENetHost* m_client = nullptr;
    ENetPeer* m_peer = nullptr;
    std::thread m_echo;
    std::atomic<bool> m_stop{false};
};

void ReportThroughput(benchmark::State& state, int64_t batch, int64_t size)
{
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetBytesProcessed(state.iterations() * batch * size);
}

void BM_OursReliableEchoThroughput(benchmark::State& state)
{
    const int64_t size = state.range(0);
    const int64_t batch = state.range(1);
    cOurSession session;
    if (!session.ready) {
        state.SkipWithError("no session");
        return;
    }
    const std::vector<uint8_t> message(static_cast<size_t>(size), 0x5A);
    for (auto _ : state) {
        const int64_t expected = session.client->received.load() + batch;
        for (int64_t i = 0; i < batch; ++i)
            session.Send(message);
        if (!Await([&] { return session.client->received.load(std::memory_order_acquire) >= expected; })) {
            state.SkipWithError("echoes missing");
            break;
        }
    }
    ReportThroughput(state, batch, size);
}

void BM_EnetReliableEchoThroughput(benchmark::State& state)
{
    const int64_t size = state.range(0);
    const int64_t batch = state.range(1);
    cEnetSession session;
    if (!session.ready) {
        state.SkipWithError("no session");
        return;
    }
    const std::vector<uint8_t> message(static_cast<size_t>(size), 0x5A);
    for (auto _ : state) {
        for (int64_t i = 0; i < batch; ++i)
            session.Send(message);
        if (!session.Receive(batch)) {
            state.SkipWithError("echoes missing");
            break;
        }
    }
    ReportThroughput(state, batch, size);
}

void BM_OursEchoRoundTrip64(benchmark::State& state)
{
    cOurSession session;
    if (!session.ready) {
        state.SkipWithError("no session");
        return;
    }
    const std::vector<uint8_t> message(64, 0x5A);
    for (auto _ : state) {
        const int64_t expected = session.client->received.load() + 1;
        session.Send(message);
        if (!Await([&] { return session.client->received.load(std::memory_order_acquire) >= expected; })) {
            state.SkipWithError("echo missing");
            break;
        }
    }
}

void BM_EnetEchoRoundTrip64(benchmark::State& state)
{
    cEnetSession session;
    if (!session.ready) {
        state.SkipWithError("no session");
        return;
    }
    const std::vector<uint8_t> message(64, 0x5A);
    for (auto _ : state) {
        session.Send(message);
        if (!session.Receive(1)) {
            state.SkipWithError("echo missing");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_OursReliableEchoThroughput)->Args({100, 200})->Args({4000, 20})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnetReliableEchoThroughput)->Args({100, 200})->Args({4000, 20})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursEchoRoundTrip64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnetEchoRoundTrip64)->UseRealTime()->Unit(benchmark::kMillisecond);
