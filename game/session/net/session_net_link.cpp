#include "game/session/net/session_net_link.h"

#include "engine/core/io/memory_stream.h"
#include "engine/net/api/net_api.h"
#include "engine/net/game/net_game_client.h"
#include "game/session/host_relay.h"
#include "game/session/message_routing.h"
#include "game/session/net/session_net_message.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"

#include <vector>

SessionNetLink* SessionNetLink::s_active = nullptr;

PeerAddress SessionAddressOf(const cNetAddress& address)
{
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
    if (State() == kClosedState || client == nullptr)
        return false;
    cSessionNetMessage message;
    message.Sender = client->OwnClientId();
    message.Kind = Kind();
    message.Pack(bytes, size);
    cMemoryStream stream;
    if (cNetMessage::Serialize(stream, message) != NetResult::OK)
        return false;
    const uint8_t channel = Kind() == kUnreliableKind ? cNetClient_Game::kUnreliableGameChannel
                                                      : cNetClient_Game::kReliableGameChannel;
    cThreadLockGuard guard(client->lock);
    return client->SendData(m_clientId, static_cast<uint32_t>(stream.GetBytes().GetLength()),
                            stream.GetBytes().GetData(), false, channel) == NetResult::OK;
}

SessionNetLink::SessionNetLink(SessionManager& manager, cNetAPI& api) : m_manager(&manager), m_api(&api)
{
    s_active = this;
}

SessionNetLink::~SessionNetLink()
{
    if (s_active == this)
        s_active = nullptr;
}

bool SessionNetLink::Wanted(int32_t clientId, bool local) const
{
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
    for (int32_t i = 0; i < m_api->PeerCount(); ++i) {
        const NetPeer& peer = m_api->Peer(i);
        if (!Wanted(peer.clientId, peer.local))
            continue;
        auto found = m_links.find(peer.clientId);
        if (found != m_links.end()) {
            present.insert(*found);
            continue;
        }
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
    std::vector<int16_t> departed;
    for (auto& [clientId, link] : m_links) {
        if (present.count(clientId) != 0)
            continue;
        if (const std::shared_ptr<Peer> peer = session ? session->FindPeerByConnection(link.reliable.get()) : nullptr)
            departed.push_back(peer->endpointId_);
        link.reliable->Close();
        link.unreliable->Close();
    }
    m_links = std::move(present);
    // On the host, a machine whose connection is gone leaves the session as if it had said so:
    // the others hear of it, and its players leave the race.
    if (host && host->IsLocal()) {
        for (int16_t endpointId : departed)
            Route(*host, vell::PeerLeave{endpointId});
    }
    if (m_joinPending && host && !host->IsLocal() && LinkedToHost()) {
        m_joinPending = false;
        Route(*host, vell::PeerJoinRequest{m_joinOnlineId});
    }
}

void SessionNetLink::Receive(const cSessionNetMessage& message)
{
    auto found = m_links.find(message.Sender);
    std::vector<uint8_t> bytes;
    if (found == m_links.end() || !message.Unpack(bytes))
        return;
    const std::shared_ptr<SessionConnection> connection =
        message.Kind == SessionConnection::kUnreliableKind ? found->second.unreliable : found->second.reliable;
    if (connection->State() != SessionConnection::kClosedState)
        ReceiveSessionBytes(*m_manager, *connection, bytes.data(), bytes.size());
}
