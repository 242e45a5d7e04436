#pragma once
// Test support for the network API: a recorder of the API's engine messages (code, payload,
// thread), the engine services the API needs (thread system, message server, a scheduler on a
// clock the test moves) and bare clients on worker threads with their receive workers.

#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/net/api/net_api.h"
#include "engine/net/client/net_client.h"
#include "engine/net/interface/net_socket_connection.h"
#include "engine/net/interface/net_threads.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_transport.h"

#include <memory>
#include <vector>

namespace net_api_test {

struct cSeenMessage {
    int32_t code;
    std::vector<int32_t> values;    // the 32-bit payload
    cObject* object;                // a weak-reference payload
    DWORD thread;
};

// The server's linger after a Disconnect in the session tests (NetTuning): long enough for the
// Disconnect to go out, short enough that stopping a host does not wait seconds for it.
inline constexpr uint64_t kTestDisconnectLinger = 100;

inline std::vector<cSeenMessage> gSeen;
inline uint64_t gSchedulerNow = 0;
inline uint64_t SchedulerClock()
{
    return gSchedulerNow;
}

// The thread system, the message server with a recorder of every cNetAPI message, and a
// scheduler that Tick moves on by one tick.
class cServices {
public:
    cServices()
    {
        gSeen.clear();
        system = new cThreadSystem();
        for (int32_t code = 0; code <= cNetAPI::NET_SERVERS_FOUND; ++code)
            messages.Subscribe(&listener, &Record, cMessageType{cNetAPI::Class()->Index(), code});
        scheduler.SetClockSource(&SchedulerClock);
        scheduler.Init();
    }
    ~cServices() { system->Destroy(); }

    void Tick()
    {
        gSchedulerNow += 17;
        scheduler.RunDueTicks();
        Sleep(1);
    }
    // Ticks until `done` holds; false after `turns` ticks. Each tick sleeps at least 1 ms, so the
    // limit is some 20 s on a quiet machine and grows with a loaded one's own slowness.
    template <typename Done>
    bool TickUntil(Done done, uint64_t turns = 20000)
    {
        for (uint64_t turn = 0; turn < turns; ++turn) {
            Tick();
            if (done())
                return true;
        }
        return false;
    }
    static int Count(int32_t code, std::vector<int32_t> values = {})
    {
        int count = 0;
        for (const cSeenMessage& seen : gSeen)
            count += seen.code == code && (values.empty() || seen.values == values) ? 1 : 0;
        return count;
    }
    static bool AllOnThread(DWORD thread)
    {
        for (const cSeenMessage& seen : gSeen) {
            if (seen.thread != thread)
                return false;
        }
        return true;
    }

    cThreadSystem* system;
    cMessageServer messages;
    cScheduler scheduler;
    cObject listener;

private:
    static void Record(cObject*, const cMessage& message)
    {
        cSeenMessage seen{message.type.b, {}, nullptr, GetCurrentThreadId()};
        if (auto* payload = static_cast<cVariantStack*>(message.payload.Get())) {
            for (int32_t i = 0; i < payload->Count(); ++i) {
                if (&payload->TypeAt(i) == &ValueType(eValueType::Int))
                    seen.values.push_back(*static_cast<const int32_t*>(payload->ValueAt(i)));
                else
                    seen.object = static_cast<const cWPtr*>(payload->ValueAt(i))->Get();
            }
        }
        gSeen.push_back(seen);
    }
};

// A client of the class (or its one subclass) on its own thread, with a receive worker of a
// transport bound to `bind`, collecting its events on the main thread.
class cBareClient {
public:
    ~cBareClient() { Stop(); }

    bool Start(uint32_t bind, int32_t kind = kNetTransportUdp)
    {
        client = StartNetThread<cNetClient>(cNetClient::Class());
        if (client == nullptr)
            return false;
        if (transport.Open(kind, 0, bind) != NetResult::OK)
            return false;
        worker = StartReceiveWorker(&transport, client);
        if (worker == nullptr)
            return false;
        cThread::WakeUntilReleased(worker);
        cThread::WakeUntilReleased(client);
        return true;
    }
    void Connect(const cNetAddress& server)
    {
        cThreadLockGuard guard(client->lock);
        client->SetTransport(&transport, cNetAddress{});
        client->Connect(server);
    }
    // The id the server gave this client (clients connecting together get theirs in arrival order).
    int32_t OwnId()
    {
        cThreadLockGuard guard(client->lock);
        return client->OwnClientId();
    }
    // Moves the client's events into `events` and their messages into `messages`.
    void Collect()
    {
        cNetEventRing ring;
        cByteArray data;
        {
            cThreadLockGuard guard(client->lock);
            client->TakeEvents(ring, data);
        }
        while (!ring.IsEmpty()) {
            NetEvent event = ring.PopFront();
            if (event.message != nullptr) {
                messages.push_back(event.message);
                event.message = nullptr;
            }
            events.push_back(event);
        }
    }
    bool Saw(NetEventKind kind, int32_t reason = -1)
    {
        Collect();
        for (const NetEvent& event : events) {
            if (event.kind == kind && (reason < 0 || event.reason == reason))
                return true;
        }
        return false;
    }
    void Stop()
    {
        StopAndRelease(worker);
        StopAndRelease(client);
        transport.Close();
        for (cNetMessage* message : messages)
            message->Release();
        messages.clear();
    }

    cNetClient* client = nullptr;
    cNetSocketConnection* worker = nullptr;
    cNetTransport transport;
    std::vector<NetEvent> events;
    std::vector<cNetMessage*> messages;     // one reference each
};

}  // namespace net_api_test
