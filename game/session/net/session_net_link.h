#pragma once
// The session's connections over the game's network API. Per remote machine there are two
// connections: kind 15 on game channel 1 (reliable, send mode 1) and kind 7 on channel 2
// (unreliable, send mode 2). The host makes them for every machine in the API's peer list and
// links them to its host peer; a joining machine makes them to the host (client 0) once
// connected, links them to its mirror of the host and asks the host to let it join. Received
// bytes reach the session on the main thread, at the game tick that delivers the API's held
// messages. One link per process.
//
// The transport relays a machine's data without saying who sent it, and a session message names
// its sender as the sender claims it: the host's server relays and hands on only what names the
// client it came from (session_net_server.h), and the claimed sender is then checked against the
// peer list (the host takes bytes from machines it knows, a joining machine only from the host).
// A received message comes in on the connection of the channel it arrived on, whatever kind it
// claims, and the session takes it only if its type travels on that kind of connection
// (host_relay.h): channel 2 has no sequences, so anyone who can send with a machine's address can
// put a message on it, and it carries nothing but car samples.
//
// The link keeps the reason the network API gave (NET_PEER_LEFT) for each linked machine whose
// connection ended, so that the session can say why that machine left.

#include "engine/core/object/object.h"
#include "game/session/peer_address.h"
#include "game/session/session_connection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class cNetAPI;
class cSessionNetMessage;
struct cMessage;
class SessionManager;
struct cNetAddress;

// The session's address of a machine: its IPv4 address and port, or for a Steam peer its Steam
// ID folded into the two.
PeerAddress SessionAddressOf(const cNetAddress& address);

// One session message from another machine into the session, on `reliable` when it arrived on
// game channel 1 and on `unreliable` when on channel 2. One that came on any other channel (or
// inside an array of messages), or on a kind of connection that its type does not travel on, is
// dropped and counted (wrong channel); one that does not unpack, or whose connection is closed,
// is dropped.
void TakeSessionMessage(SessionManager& manager, const cSessionNetMessage& message, SessionConnection& reliable,
                        SessionConnection& unreliable);

class SessionNetConnection final : public SessionConnection {
public:
    SessionNetConnection(uint32_t kind, PeerAddress remote, cNetAPI& api, int32_t clientId)
        : SessionConnection(kind, remote), m_api(&api), m_clientId(clientId)
    {
    }

    // Sends the bytes to the machine's client on the channel of the connection's kind.
    bool Send(const uint8_t* bytes, std::size_t size) override;

private:
    cNetAPI* m_api;
    int32_t m_clientId;
};

class SessionNetLink {
public:
    SessionNetLink(SessionManager& manager, cNetAPI& api);
    ~SessionNetLink();
    SessionNetLink(const SessionNetLink&) = delete;
    SessionNetLink& operator=(const SessionNetLink&) = delete;

    // The link of this process; null while there is none.
    static SessionNetLink* Active() { return s_active; }

    // On a joining machine: once linked to the host, a vell::PeerJoinRequest with this online id
    // goes to the mirror of the host, once.
    void RequestJoin(std::string onlineId);
    // Makes the connections that the API's peer list now calls for and closes those of machines
    // that left (on the host, a machine that left without a word leaves the session too, through
    // a vell::PeerLeave), then sends a pending join request. Call on the main thread after the
    // API's update, and whenever the session's host peer was made.
    void Update();
    // Received session bytes from a linked machine: to the session (TakeSessionMessage) through
    // that machine's connections; nothing from a machine that is not linked.
    void Receive(const cSessionNetMessage& message);

    // Whether a joining machine is linked to the host.
    bool LinkedToHost() const { return m_links.count(kHostClientId) != 0; }
    // On the host, while Update makes the peer of a machine whose connection is gone leave the
    // session: the network API's reason the connection ended (NetDisconnectReason), or -1 when
    // it gave none. Null otherwise: the peer leaves at its own word.
    const int32_t* DepartureReason(int16_t endpointId) const;

private:
    static constexpr int32_t kHostClientId = 0;

    struct Link {
        std::shared_ptr<SessionConnection> reliable;
        std::shared_ptr<SessionConnection> unreliable;
    };

    // Whether the client is one this machine exchanges session bytes with.
    bool Wanted(int32_t clientId, bool local) const;
    // NET_PEER_LEFT of the API: the reason is kept for a linked client.
    static void OnPeerLeft(cObject* receiver, const cMessage& message);

    static SessionNetLink* s_active;
    SessionManager* m_manager;
    cNetAPI* m_api;
    std::map<int32_t, Link> m_links;
    std::map<int32_t, int32_t> m_leftReasons;           // by client id, until Update takes them
    std::map<int16_t, int32_t> m_departureReasons;      // by endpoint id, while Update routes leaves
    cObject m_peerLeftWatch;
    std::string m_joinOnlineId;
    bool m_joinPending = false;
};
