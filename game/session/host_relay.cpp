/*
 * ReceiveSessionBytes is the entry point for each received message. It first checks the connection
 * kind against the addressee's send mode, then lets RelayOnHost pass copies on, and only then
 * hands the bytes to the connection. Both helpers read just the head of the envelope with a
 * ByteArchiveReader and give up on a short read. Forwarded copies go out on the same kind of
 * connection the bytes came in on.
 */
#include "game/session/host_relay.h"

#include "game/session/byte_archive.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/session/session_connection.h"
#include "game/session/session_manager.h"

#include <memory>

namespace {

// The peer that carries the endpoint of the id: the peer itself or a player's owner.
Peer* OwnerOf(const PeerSession& session, int16_t endpointId)
{
    if (std::shared_ptr<Peer> peer = session.FindPeer(endpointId))
        return peer.get();
    std::shared_ptr<Player> player = session.FindPlayer(endpointId);
    return player ? player->owner_ : nullptr;
}

void SendOnKind(const Peer& peer, uint32_t kind, const uint8_t* bytes, std::size_t size)
{
    for (const std::shared_ptr<SessionConnection>& connection : peer.connections_) {
        // Closed connections are skipped; every open connection of the kind gets the same
        // unchanged bytes.
        if (connection->Kind() == kind && connection->State() != SessionConnection::kClosedState)
            connection->Send(bytes, size);
    }
}

}  // namespace

void RelayOnHost(SessionManager& manager, const SessionConnection& from, const uint8_t* bytes, std::size_t size)
{
    const std::shared_ptr<PeerSession> session = manager.CurrentSession;
    if (!session)
        return;
    std::shared_ptr<Peer> host = session->GetHostPeer();
    // Only the host relays; on a joining machine the host peer is remote, so nothing is passed on.
    if (!host || !host->IsLocal())
        return;
    ByteArchiveReader reader(bytes, size);
    int16_t addressee = 0;
    reader.Short(addressee);
    Peer* owner = reader.Failed() ? nullptr : OwnerOf(*session, addressee);
    // Bytes for the host's own endpoints stop here and are handled only by the Receive that
    // follows in ReceiveSessionBytes.
    if (owner == nullptr || owner->IsLocal())
        return;
    std::shared_ptr<Peer> sender = session->FindPeerByConnection(&from);
    if (!sender)
        return;
    // Addressed to a third machine's endpoint, so only that machine gets a copy.
    if (owner != sender.get()) {
        SendOnKind(*owner, from.Kind(), bytes, size);
        return;
    }
    // Addressed to the sender's own endpoints, so every other remote peer gets a copy and all
    // machines hear it.
    for (const std::shared_ptr<Peer>& peer : session->peers_) {
        if (peer != sender && !peer->IsLocal())
            SendOnKind(*peer, from.Kind(), bytes, size);
    }
}

bool OnItsConnectionKind(const SessionManager& manager, const SessionConnection& connection, const uint8_t* bytes,
                         std::size_t size)
{
    ByteArchiveReader reader(bytes, size);
    int16_t addressee = 0;
    int32_t typeId = 0;
    reader.Short(addressee);
    reader.Long(typeId);
    const std::shared_ptr<PeerSession> session = manager.CurrentSession;
    std::shared_ptr<Endpoint> endpoint;
    // The addressee can only be looked up in a current session; without one every message passes
    // the check.
    if (session && !reader.Failed()) {
        endpoint = session->FindPeer(addressee);
        if (!endpoint)
            endpoint = session->FindPlayer(addressee);
    }
    return endpoint == nullptr || connection.Kind() == ConnectionKindOf(*endpoint, static_cast<uint32_t>(typeId));
}

bool ReceiveSessionBytes(SessionManager& manager, SessionConnection& connection, const uint8_t* bytes,
                         std::size_t size)
{
    // The kind check comes first, so a message on the wrong kind is neither relayed to other
    // machines nor handled here.
    if (!OnItsConnectionKind(manager, connection, bytes, size))
        return false;
    RelayOnHost(manager, connection, bytes, size);
    connection.Receive(bytes, size);
    return true;
}
