/*
 * Carries session bytes over the game's network API. Update compares the API's peer list with the
 * current links: it makes a reliable and an unreliable SessionNetConnection for each newly wanted
 * client and links them to the host peer, and closes the links of clients no longer listed. On the
 * host it then routes a vell::PeerLeave for each departed peer, with the reason recorded earlier
 * by the NET_PEER_LEFT callback. Incoming cSessionNetMessage objects arrive through Receive and
 * TakeSessionMessage, which choose the connection by arrival channel. The static s_active pointer
 * lets both the static message callback and message execution find the link.
 */
#include "game/session/net/session_net_link.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/net/api/net_api.h"
#include "engine/net/game/net_game_client.h"
#include "engine/net/transport/net_drop_counts.h"
#include "game/session/host_relay.h"
#include "game/session/message_routing.h"
#include "game/session/net/session_net_message.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"

#include <vector>

// Set by the constructor and cleared by the destructor of the link it points to.
SessionNetLink* SessionNetLink::s_active = nullptr;

namespace {

cMessageType PeerLeftType()
{
    return {cNetAPI::Class()->Index(), cNetAPI::NET_PEER_LEFT};
}

// Integer `at` of the message's payload; false when it has none there.
bool PayloadInt(const cMessage& message, int32_t at, int32_t& value)
{
    // Only a variant-stack payload is read; any other payload gives false.
    const auto* payload = dynamic_cast<const cVariantStack*>(message.payload.Get());
    return payload != nullptr && payload->IntAt(at, value);
}

}  // namespace

PeerAddress SessionAddressOf(const cNetAddress& address)
{
    // A Steam id puts its low 32 bits in the address and its next 16 in the port; the top 16 bits
    // are dropped by the cast, so 0x0110000100000005 gives {5, 0x0001}.
    if (address.IsSteam())
        return {static_cast<uint32_t>(address.steamId), static_cast<uint16_t>(address.steamId >> 32)};
    uint32_t ipv4 = 0;
    for (int i = 0; i < 4; ++i)
        ipv4 = ipv4 << 8 | NetIPv4Octet(address.ipv4, i);
    return {ipv4, address.port};
}

bool SessionNetConnection::Send(const uint8_t* bytes, std::size_t size)
{
    cNetClient* client = m_api->Client();
    // A closed connection or an API with no client sends nothing and reports failure.
    if (State() == kClosedState || client == nullptr)
        return false;
    cSessionNetMessage message;
    message.Sender = client->OwnClientId();
    message.Kind = Kind();
    message.Pack(bytes, size);
    cMemoryStream stream;
    if (cNetMessage::Serialize(stream, message) != NetResult::OK)
        return false;
    // The channel follows this connection's kind: unreliable kind on the unreliable game channel,
    // all others on the reliable one.
    const uint8_t channel = Kind() == kUnreliableKind ? cNetClient_Game::kUnreliableGameChannel
                                                      : cNetClient_Game::kReliableGameChannel;
    // The client lock is taken only around the send itself, after the message is serialised.
    cThreadLockGuard guard(client->lock);
    return client->SendData(m_clientId, static_cast<uint32_t>(stream.GetBytes().GetLength()),
                            stream.GetBytes().GetData(), false, channel) == NetResult::OK;
}

SessionNetLink::SessionNetLink(SessionManager& manager, cNetAPI& api) : m_manager(&manager), m_api(&api)
{
    s_active = this;
    // With no message server there is no subscription and no departure reasons are recorded.
    if (cMessageServer* messages = cMessageServer::Instance())
        messages->Subscribe(&m_peerLeftWatch, &OnPeerLeft, PeerLeftType(), m_api);
}

SessionNetLink::~SessionNetLink()
{
    if (cMessageServer* messages = cMessageServer::Instance())
        messages->UnsubscribeAnySender(&m_peerLeftWatch, PeerLeftType());
    // Clears the pointer only if a newer link has not already replaced it.
    if (s_active == this)
        s_active = nullptr;
}

void SessionNetLink::OnPeerLeft(cObject*, const cMessage& message)
{
    int32_t clientId = 0;
    int32_t reason = 0;
    SessionNetLink* link = s_active;
    // Payload integer 0 is the client id and 1 the reason; reasons for clients that are not linked
    // are ignored.
    if (link != nullptr && PayloadInt(message, 0, clientId) && PayloadInt(message, 1, reason) &&
        link->m_links.count(clientId) != 0)
        link->m_leftReasons[clientId] = reason;
}

const int32_t* SessionNetLink::DepartureReason(int16_t endpointId) const
{
    const auto found = m_departureReasons.find(endpointId);
    return found != m_departureReasons.end() ? &found->second : nullptr;
}

bool SessionNetLink::Wanted(int32_t clientId, bool local) const
{
    // Local peers are never linked; the host links every other client, and a joining machine only
    // client 0.
    if (local)
        return false;
    return m_api->Hosting() || clientId == kHostClientId;
}

void SessionNetLink::RequestJoin(std::string onlineId)
{
    m_joinOnlineId = std::move(onlineId);
    m_joinPending = true;
}

void SessionNetLink::Update()
{
    const std::shared_ptr<PeerSession> session = m_manager->CurrentSession;
    std::shared_ptr<Peer> host = session ? session->GetHostPeer() : nullptr;
    std::map<int32_t, Link> present;
    // `present` collects the links to keep; links found in it replace m_links at the end, and any
    // left out are closed below.
    for (int32_t i = 0; i < m_api->PeerCount(); ++i) {
        const NetPeer& peer = m_api->Peer(i);
        if (!Wanted(peer.clientId, peer.local))
            continue;
        auto found = m_links.find(peer.clientId);
        if (found != m_links.end()) {
            present.insert(*found);
            continue;
        }
        // New links need a host peer to attach to, so a client seen before that peer exists is
        // linked on a later Update.
        if (!host)
            continue;
        const PeerAddress address = SessionAddressOf(peer.address);
        Link link{std::make_shared<SessionNetConnection>(SessionConnection::kReliableKind, address, *m_api, peer.clientId),
                  std::make_shared<SessionNetConnection>(SessionConnection::kUnreliableKind, address, *m_api,
                                                         peer.clientId)};
        host->LinkConnection(link.reliable);
        host->LinkConnection(link.unreliable);
        present.emplace(peer.clientId, std::move(link));
    }
    for (auto& [clientId, link] : m_links) {
        if (present.count(clientId) != 0)
            continue;
        const auto reason = m_leftReasons.find(clientId);
        // The departed machine's peer is found by its reliable connection; with no recorded reason
        // its entry is -1.
        if (const std::shared_ptr<Peer> peer = session ? session->FindPeerByConnection(link.reliable.get()) : nullptr)
            m_departureReasons[peer->endpointId_] = reason != m_leftReasons.end() ? reason->second : -1;
        if (reason != m_leftReasons.end())
            m_leftReasons.erase(reason);
        // Both connections are closed, so TakeSessionMessage drops anything still queued for them.
        link.reliable->Close();
        link.unreliable->Close();
    }
    m_links = std::move(present);
    // On the host, a machine whose connection is gone leaves the session as if it had said so:
    // the others hear of it, and its players leave the race.
    const std::map<int16_t, int32_t> departed = m_departureReasons;
    // Iterating a copy keeps the loop unaffected if a routed leave changes the map, and the map
    // stays filled while routing so DepartureReason can answer.
    if (host && host->IsLocal()) {
        for (const auto& departure : departed)
            Route(*host, vell::PeerLeave{departure.first});
    }
    // On a joining machine the recorded reasons are discarded without any leave being routed.
    m_departureReasons.clear();
    // The request stays pending across Updates until the host's mirror is linked, then goes once.
    if (m_joinPending && host && !host->IsLocal() && LinkedToHost()) {
        m_joinPending = false;
        Route(*host, vell::PeerJoinRequest{m_joinOnlineId});
    }
}

void TakeSessionMessage(SessionManager& manager, const cSessionNetMessage& message, SessionConnection& reliable,
                        SessionConnection& unreliable)
{
    SessionConnection* connection = nullptr;
    // The connection is chosen by the channel the message arrived on, never by the Kind it claims.
    if (message.arrivalChannel == cNetClient_Game::kReliableGameChannel)
        connection = &reliable;
    else if (message.arrivalChannel == cNetClient_Game::kUnreliableGameChannel)
        connection = &unreliable;
    if (connection == nullptr) {
        CountNetDrop(NetDropKind::WrongChannel);
        return;
    }
    std::vector<uint8_t> bytes;
    // Messages that do not unpack, or that come on a closed connection, are dropped without being
    // counted.
    if (!message.Unpack(bytes) || connection->State() == SessionConnection::kClosedState)
        return;
    // Bytes the session refuses are counted as a wrong-channel drop.
    if (!ReceiveSessionBytes(manager, *connection, bytes.data(), bytes.size()))
        CountNetDrop(NetDropKind::WrongChannel);
}

void SessionNetLink::Receive(const cSessionNetMessage& message)
{
    const auto found = m_links.find(message.Sender);
    if (found == m_links.end())
        return;
    // The copy holds both shared pointers, so the connections outlive a handler that removes this
    // link from m_links.
    const Link link = found->second;   // held: a handler may end the link meanwhile
    TakeSessionMessage(*m_manager, message, *link.reliable, *link.unreliable);
}
