// What a reliable message costs the network code, beside ENet: the process's CPU time per
// message of 100 and of 4,000 bytes that a client sends and the server echoes back to it, at a
// fixed offered load both carry (a batch every 10 ms for a few seconds, then until the last
// echo is back), beyond what the same session costs idle over as long. Both run their protocol
// as it is: our client steps every 10 ms and our server every 20 ms with six reliable packets in
// flight per channel; ENet's client host is serviced every 10 ms and its server host every 20 ms,
// each on its own thread, bound to 127.0.0.1. On both sides the client's own thread hands over
// each batch at its tick, and the main thread sleeps until the last echo is back: the harness
// adds no thread wake-ups of its own to either.
// Counters: "ours_cpu_us" and "enet_cpu_us" per message beyond idle, "ratio" = ours / ENet (none,
// with a label that says so, when either side's cost beyond idle is not above its idle spread, at
// least a tenth of its idle cost), the process's context switches per message beyond idle,
// "ours_switches" and "enet_switches", the share of a core each session takes idle,
// "ours_idle_pct" and "enet_idle_pct", and the milliseconds from the last batch to the last echo,
// "ours_tail_ms" and "enet_tail_ms": a long tail means a side did not carry the load and spent the
// tail draining a backlog.

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/net/client/net_client.h"
#include "engine/net/interface/net_socket_connection.h"
#include "engine/net/server/net_server.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_transport.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <enet/enet.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kEchoToSender = -1;
constexpr auto kGiveUp = std::chrono::seconds(60);
constexpr auto kClientTick = std::chrono::milliseconds(10);
constexpr auto kServerTick = std::chrono::milliseconds(20);
constexpr int64_t kOfferSeconds = 3;
constexpr int64_t kBatches = kOfferSeconds * 100;    // one per client tick

// Messages due by the end of batch `index` when `total` are spread evenly over the batches.
int64_t DueBy(int64_t index, int64_t total)
{
    return total * (index + 1) / kBatches;
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

// Sends its share of an offered load at each of its steps, as ENet's client thread does at its
// ticks, and counts the Data packets that come back instead of decoding them.
class cBenchClient : public cNetClient {
    BRISOLT_CLASS(cBenchClient, cNetClient);

public:
    // Starts sending `total` messages of `size` bytes, spread evenly over kBatches steps (none:
    // the steps run idle); under the lock.
    void StartOffer(int64_t size, int64_t total)
    {
        m_message.assign(static_cast<size_t>(size), 0x5A);
        m_total = total;
        m_batch = 0;
        m_sent = 0;
        m_lastBatch = {};
        std::lock_guard<std::mutex> guard(m_countLock);
        m_batchesDone = false;
        m_expected = m_received + total;
    }

    // Sleeps until the offer's last batch is handed over and every echo of it is back; false
    // when `limit` passes first.
    bool AwaitEchoes(Clock::duration limit)
    {
        std::unique_lock<std::mutex> guard(m_countLock);
        return m_echoed.wait_for(guard, limit, [this] { return OfferDone(); });
    }

    // When the offer's last batch was handed over; under the lock.
    Clock::time_point LastBatch() const { return m_lastBatch; }

    void Update() override
    {
        if (m_batch < kBatches && State() == NetClientState::Connected) {
            for (; m_sent < DueBy(m_batch, m_total); ++m_sent)
                SendData(kEchoToSender, static_cast<uint32_t>(m_message.size()), m_message.data(), true, 0);
            if (++m_batch == kBatches) {
                m_lastBatch = Clock::now();
                std::lock_guard<std::mutex> guard(m_countLock);
                m_batchesDone = true;
                if (OfferDone())
                    m_echoed.notify_one();
            }
        }
        cNetClient::Update();
    }

protected:
    NetResult OnDataPacket(cNetPacket* packet) override
    {
        pool.Release(packet);
        std::lock_guard<std::mutex> guard(m_countLock);
        ++m_received;
        if (OfferDone())
            m_echoed.notify_one();
        return NetResult::OK;
    }

private:
    // Under m_countLock.
    bool OfferDone() const { return m_batchesDone && m_received >= m_expected; }

    std::vector<uint8_t> m_message;     // under the interface's lock, as the four below
    int64_t m_total = 0;
    int64_t m_batch = kBatches;         // kBatches while no offer runs
    int64_t m_sent = 0;
    Clock::time_point m_lastBatch;
    std::mutex m_countLock;
    std::condition_variable m_echoed;
    int64_t m_received = 0;             // under m_countLock, as the two below
    int64_t m_expected = 0;
    bool m_batchesDone = true;
};
BRISOLT_REGISTER_CLASS(cBenchClient);

// A server that takes whatever reliable rate the client offers: the intake bound at which a
// server drops a client that sends faster than any game does is lifted, so that an offer can load
// the protocol well beyond its idle stepping.
class cBenchServer : public cNetServer {
    BRISOLT_CLASS(cBenchServer, cNetServer);

protected:
    cNetServerClient* CreateClient(int32_t clientId, cNetPacketPool* packetPool) override
    {
        cNetServerClient* record = cNetServer::CreateClient(clientId, packetPool);
        if (record != nullptr)
            record->reliableIntake = {UINT32_MAX, UINT32_MAX};
        return record;
    }
};
BRISOLT_REGISTER_CLASS(cBenchServer);

namespace {

// What the whole process has spent so far: CPU seconds (user and system) and context switches.
struct cCost {
    double cpuSeconds;
    double switches;
};

cCost ProcessCost()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + 1e-6 * static_cast<double>(time.tv_usec);
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw)};
}

// Checks once a client tick until `done`; false when kGiveUp passes first.
template <typename Done>
bool Await(Done done)
{
    const auto deadline = Clock::now() + kGiveUp;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kClientTick);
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
        m_server = static_cast<cBenchServer*>(cThreadSystem::StartThread(12, cBenchServer::Class()));
        m_client = static_cast<cBenchClient*>(cThreadSystem::StartThread(12, cBenchClient::Class()));
        m_serverWorker = StartWorker(m_serverTransport, m_server);
        m_clientWorker = StartWorker(m_clientTransport, m_client);
        ready = registered && m_server != nullptr && m_client != nullptr && m_serverWorker != nullptr &&
                m_clientWorker != nullptr;
        if (!ready)
            return;
        m_server->AddRef();
        m_client->AddRef();
        {
            cThreadLockGuard guard(m_server->lock);
            m_server->SetTransport(&m_serverTransport, cNetAddress{});
        }
        {
            cThreadLockGuard guard(m_client->lock);
            m_client->SetTransport(&m_clientTransport, cNetAddress{});
            m_client->Connect(MakeNetAddress(loopback, m_serverTransport.port));
        }
        for (cThread* thread : {static_cast<cThread*>(m_serverWorker), static_cast<cThread*>(m_clientWorker),
                                static_cast<cThread*>(m_server), static_cast<cThread*>(m_client)})
            cThread::WakeUntilReleased(thread);
        ready = Await([&] {
            cThreadLockGuard guard(m_client->lock);
            return m_client->State() == NetClientState::Connected;
        });
    }
    ~cOurSession()
    {
        for (cThread* thread : {static_cast<cThread*>(m_clientWorker), static_cast<cThread*>(m_serverWorker),
                                static_cast<cThread*>(m_client), static_cast<cThread*>(m_server)}) {
            if (thread != nullptr) {
                StopThreadAndWait(thread);
                thread->Release();
            }
        }
        m_clientTransport.Close();
        m_serverTransport.Close();
        m_system->Destroy();
    }

    // The client sends a batch at each of its steps; the tail once every echo is back.
    std::optional<double> Offer(int64_t size, int64_t total)
    {
        {
            cThreadLockGuard guard(m_client->lock);
            m_client->StartOffer(size, total);
        }
        if (!m_client->AwaitEchoes(kGiveUp))
            return std::nullopt;
        const auto lastEcho = Clock::now();
        cThreadLockGuard guard(m_client->lock);
        return Seconds(lastEcho - m_client->LastBatch());
    }

    bool ready = false;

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
    cBenchServer* m_server = nullptr;
    cBenchClient* m_client = nullptr;
    cNetSocketConnection* m_serverWorker = nullptr;
    cNetSocketConnection* m_clientWorker = nullptr;
};

// Every event a host has waiting, handled; then the thread sleeps to its next tick.
template <typename Handle>
void ServiceUntil(ENetHost* host, Clock::time_point tick, Handle handle)
{
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0)
        handle(event);
    enet_host_flush(host);
    std::this_thread::sleep_until(tick);
}

// An ENet server that echoes every packet to its sender, and one client; each host is serviced
// on its own thread at its tick, and the client thread alone touches the client host.
class cEnetSession {
public:
    cEnetSession()
    {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        m_server = enet_host_create(&address, 4, 1, 0, 0);
        ENetAddress clientAddress{};
        enet_address_set_host_ip(&clientAddress, "127.0.0.1");
        clientAddress.port = 0;
        m_client = enet_host_create(&clientAddress, 1, 1, 0, 0);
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

    // The client's thread sends a batch on every tick and services its host; the tail once every
    // echo is back.
    std::optional<double> Offer(int64_t size, int64_t total)
    {
        std::optional<double> tail;
        std::thread client([&] {
            const std::vector<uint8_t> message(static_cast<size_t>(size), 0x5A);
            int64_t received = 0;
            auto count = [&](const ENetEvent& event) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(event.packet);
                    ++received;
                }
            };
            auto tick = Clock::now();
            int64_t sent = 0;
            for (int64_t batch = 0; batch < kBatches; ++batch) {
                for (; sent < DueBy(batch, total); ++sent)
                    enet_peer_send(m_peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
                tick += kClientTick;
                ServiceUntil(m_client, tick, count);
            }
            const auto lastBatch = Clock::now();
            const auto deadline = Clock::now() + kGiveUp;
            while (received < total && Clock::now() < deadline) {
                tick += kClientTick;
                ServiceUntil(m_client, tick, count);
            }
            if (received >= total)
                tail = Seconds(Clock::now() - lastBatch);
        });
        client.join();
        return tail;
    }

    bool ready = false;

private:
    void Echo()
    {
        auto tick = Clock::now();
        while (!m_stop) {
            tick += kServerTick;
            ServiceUntil(m_server, tick, [](const ENetEvent& event) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_peer_send(event.peer, 0, event.packet);
            });
        }
    }

    ENetHost* m_server = nullptr;
    ENetHost* m_client = nullptr;
    ENetPeer* m_peer = nullptr;
    std::thread m_echo;
    std::atomic<bool> m_stop{false};
};

// What the process spends over one offer, from its start to its last echo.
struct cSpan {
    cCost cost;
    double seconds;
    double tailSeconds;
};

template <typename Session>
std::optional<cSpan> Spend(Session& session, int64_t size, int64_t total)
{
    const cCost before = ProcessCost();
    const auto start = Clock::now();
    const std::optional<double> tail = session.Offer(size, total);
    const auto end = Clock::now();
    const cCost after = ProcessCost();
    if (!tail)
        return std::nullopt;
    return cSpan{{after.cpuSeconds - before.cpuSeconds, after.switches - before.switches}, Seconds(end - start), *tail};
}

// What each message costs the whole process beyond the session's idle stepping, the share of a
// core that stepping takes, and the tail. The idle cost is that of an offer of nothing over the
// same steps of the same session, once just before the loaded offer and once just after, their
// mean scaled to the loaded offer's length: at loads both protocols carry, the two sides' steps
// cost about as much as the messages or more. The two idle windows' difference, scaled alike, is
// the idle cost's spread, but never less than kIdleDrift of the idle cost: two windows that
// happen to agree say nothing of how far a third one strays. A cost beyond idle that is not above
// the spread is within noise.
constexpr double kIdleDrift = 0.1;

struct cOutcome {
    cCost perMessage;
    double idleShare;
    double tailSeconds;
    bool aboveNoise;
};

template <typename Session>
std::optional<cOutcome> Measure(Session& session, int64_t size, int64_t total)
{
    const std::optional<cSpan> idleBefore = Spend(session, size, 0);
    const std::optional<cSpan> loaded = Spend(session, size, total);
    const std::optional<cSpan> idleAfter = Spend(session, size, 0);
    if (!idleBefore || !loaded || !idleAfter)
        return std::nullopt;
    const double idleSeconds = idleBefore->seconds + idleAfter->seconds;
    const double cpuRate = (idleBefore->cost.cpuSeconds + idleAfter->cost.cpuSeconds) / idleSeconds;
    const double switchRate = (idleBefore->cost.switches + idleAfter->cost.switches) / idleSeconds;
    const double cpuBeyondIdle = loaded->cost.cpuSeconds - cpuRate * loaded->seconds;
    const double rateDifference = std::abs(idleBefore->cost.cpuSeconds / idleBefore->seconds -
                                           idleAfter->cost.cpuSeconds / idleAfter->seconds);
    const double cpuSpread = std::max(rateDifference, kIdleDrift * cpuRate) * loaded->seconds;
    const double messages = static_cast<double>(total);
    return cOutcome{{cpuBeyondIdle / messages, (loaded->cost.switches - switchRate * loaded->seconds) / messages},
                    cpuRate,
                    loaded->tailSeconds,
                    cpuBeyondIdle > cpuSpread};
}

// Arguments: message size in bytes, messages offered per second.
void BM_CpuPerReliableMessage(benchmark::State& state)
{
    const int64_t size = state.range(0);
    const int64_t total = state.range(1) * kOfferSeconds;
    std::optional<cOutcome> ours;
    std::optional<cOutcome> enet;
    for (auto _ : state) {
        {
            cOurSession session;
            if (!session.ready) {
                state.SkipWithError("no session of ours");
                return;
            }
            ours = Measure(session, size, total);
        }
        if (!ours) {
            state.SkipWithError("our echoes missing");
            return;
        }
        {
            cEnetSession session;
            if (!session.ready) {
                state.SkipWithError("no ENet session");
                return;
            }
            enet = Measure(session, size, total);
        }
        if (!enet) {
            state.SkipWithError("ENet's echoes missing");
            return;
        }
    }
    state.counters["ours_cpu_us"] = 1e6 * ours->perMessage.cpuSeconds;
    state.counters["enet_cpu_us"] = 1e6 * enet->perMessage.cpuSeconds;
    // A cost within its side's idle noise makes a ratio of noise (negative, or without bound as
    // ENet's nears 0): none then.
    if (ours->aboveNoise && enet->aboveNoise)
        state.counters["ratio"] = ours->perMessage.cpuSeconds / enet->perMessage.cpuSeconds;
    else
        state.SetLabel(std::string("no ratio: ") +
                       (ours->aboveNoise ? "ENet's" : enet->aboveNoise ? "our" : "each side's") +
                       " cost beyond idle within the idle spread");
    state.counters["ours_switches"] = ours->perMessage.switches;
    state.counters["enet_switches"] = enet->perMessage.switches;
    state.counters["ours_tail_ms"] = 1e3 * ours->tailSeconds;
    state.counters["enet_tail_ms"] = 1e3 * enet->tailSeconds;
    state.counters["ours_idle_pct"] = 1e2 * ours->idleShare;
    state.counters["enet_idle_pct"] = 1e2 * enet->idleShare;
}

}  // namespace

// Loads both protocols carry. Six packets in flight per channel and direction, refilled as the
// acknowledgements come back at the peer's step, carry an echoed stream of about 150 packets a
// second: at 200 single-packet messages a second a backlog of about 150 messages built up over
// the three seconds and drained in a tail of about a second. A 4,000-byte message travels as
// five fragments: 30 a second, 120 KB, which only the bench's server takes (cBenchServer).
BENCHMARK(BM_CpuPerReliableMessage)
    ->Args({100, 150})
    ->Args({4000, 30})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
