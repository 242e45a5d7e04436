#pragma once
// Machines of a session in one process, joined by byte pipes: each machine has its own
// SessionManager; a link between the host and a joining machine is a reliable and an unreliable
// connection at each end. Sent bytes wait in one queue until Pump delivers them, in order, to
// the far end's session as the network would.

#include "game/session/host_relay.h"
#include "game/session/peer_session.h"
#include "game/session/session_connection.h"
#include "game/session/session_manager.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace session_pipes {

struct Machine;

struct Delivery {
    std::weak_ptr<SessionConnection> to;
    Machine* machine;
    std::vector<uint8_t> bytes;
};

class Pipe final : public SessionConnection {
public:
    Pipe(uint32_t kind, PeerAddress remote, std::deque<Delivery>& queue) : SessionConnection(kind, remote), m_queue(&queue) {}

    bool Send(const uint8_t* bytes, std::size_t size) override
    {
        if (State() == kClosedState)
            return false;
        m_queue->push_back({farEnd, farMachine, std::vector<uint8_t>(bytes, bytes + size)});
        ++sent;
        return true;
    }

    std::weak_ptr<SessionConnection> farEnd;
    Machine* farMachine = nullptr;
    int sent = 0;

private:
    std::deque<Delivery>* m_queue;
};

struct Machine {
    explicit Machine(uint32_t ipv4) : address{ipv4, 24650} {}

    PeerSession* Session() const { return manager.CurrentSession.get(); }

    SessionManager manager;
    PeerAddress address;
    // This machine's ends of its links, reliable then unreliable per link.
    std::vector<std::shared_ptr<Pipe>> pipes;
};

class Network {
public:
    // Links a joining machine to the host: two connections at each end. The host's ends are
    // linked to its host peer at once; the joiner's to its host mirror (which must exist).
    void Link(Machine& host, Machine& joiner)
    {
        for (uint32_t kind : {SessionConnection::kReliableKind, SessionConnection::kUnreliableKind}) {
            auto atHost = std::make_shared<Pipe>(kind, joiner.address, queue);
            auto atJoiner = std::make_shared<Pipe>(kind, host.address, queue);
            atHost->farEnd = atJoiner;
            atHost->farMachine = &joiner;
            atJoiner->farEnd = atHost;
            atJoiner->farMachine = &host;
            host.pipes.push_back(atHost);
            joiner.pipes.push_back(atJoiner);
            if (host.Session() != nullptr)
                host.Session()->GetHostPeer()->LinkConnection(atHost);
            if (joiner.Session() != nullptr)
                joiner.Session()->GetHostPeer()->LinkConnection(atJoiner);
        }
    }

    // Delivers what was sent, and what that sends, until nothing is left.
    void Pump()
    {
        while (!queue.empty()) {
            Delivery delivery = std::move(queue.front());
            queue.pop_front();
            if (std::shared_ptr<SessionConnection> to = delivery.to.lock())
                ReceiveSessionBytes(delivery.machine->manager, *to, delivery.bytes.data(), delivery.bytes.size());
        }
    }

    std::deque<Delivery> queue;
};

}  // namespace session_pipes
