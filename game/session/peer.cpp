/*
 * A peer's receive path and player bookkeeping: LinkConnection makes the peer a listener on each
 * connection so that OnData is called with what arrives, and the destructor removes those
 * registrations. OnData reads the addressee id and type id at the front of the bytes and hands the
 * rest to this peer or to its player with that id. Players are held by shared pointer in players_,
 * and each player's owner_ points back to the peer that added it.
 */
#include "game/session/peer.h"

#include "game/app/unordered_removal.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/session/player.h"
#include "game/session/session_manager.h"

#include <algorithm>
#include <new>

Peer::Peer(SessionManager& manager, uint16_t flags, int16_t endpointId, PeerAddress address, std::string onlineId)
    : Endpoint(flags, endpointId), address_(address), onlineId_(std::move(onlineId)), manager_(&manager)
{
    players_.reserve(1);
}

Peer::~Peer()
{
    for (const std::shared_ptr<SessionConnection>& connection : connections_)
        connection->RemoveListener(this);
    connections_.clear();
}

std::string Peer::ToString() const
{
    return "Peer[" + Endpoint::ToString() + " onlineId_=" + onlineId_ + " address_=" + address_.ToString() + "]";
}

void Peer::OnData(SessionConnection* context, const uint8_t* bytes, std::size_t size)
{
    // The local shared copy keeps the session alive while a delivered message may remove peers or
    // players, so ReleaseRemoved can still run on it afterwards.
    const std::shared_ptr<PeerSession> session = manager_->CurrentSession;
    ByteArchiveReader reader(bytes, size);
    int16_t addressee = 0;
    int32_t typeId = 0;
    reader.Short(addressee);
    reader.Long(typeId);
    if (!reader.Failed()) {
        // An addressee equal to the peer's own id goes to the peer; any other is looked up among
        // its players, and an id matching none is dropped without a reply.
        Endpoint* endpoint = addressee == endpointId_ ? static_cast<Endpoint*>(this) : FindPlayer(addressee).get();
        if (endpoint != nullptr)
            DeliverBytes(*endpoint, context, static_cast<uint32_t>(typeId), reader.Cursor(), reader.Remaining());
    }
    if (session)
        session->ReleaseRemoved();
}

void Peer::LinkConnection(const std::shared_ptr<SessionConnection>& connection)
{
    if (std::find(connections_.begin(), connections_.end(), connection) == connections_.end())
        connections_.push_back(connection);
    connection->AddListener(this);
}

bool Peer::AddPlayers(const PlayerEntryList& entries, PeerSessionListener* listener)
{
    std::vector<std::shared_ptr<Player>> made;
    made.reserve(entries.size());
    for (const PlayerEntry& entry : entries) {
        // Every player is built before any is appended, so a failed allocation returns with
        // players_ and the listener untouched.
        std::shared_ptr<Player> player(new (std::nothrow) Player(flags_, entry));
        if (!player)
            return false;
        made.push_back(std::move(player));
    }
    players_.reserve(players_.size() + made.size());
    for (const std::shared_ptr<Player>& player : made) {
        player->owner_ = this;
        player->flags_ = flags_;
        players_.push_back(player);
        if (listener != nullptr)
            listener->OnPlayerAdded(player);
    }
    return true;
}

void Peer::RemovePlayer(const std::shared_ptr<Player>& player, PeerSessionListener* listener)
{
    // Owner and flags are cleared whenever this peer owns the player, even when the player is not
    // in players_ and the listener is not told.
    if (player->owner_ == this) {
        player->owner_ = nullptr;
        player->flags_ = 0;
    }
    if (std::find(players_.begin(), players_.end(), player) == players_.end())
        return;
    if (listener != nullptr)
        listener->OnPlayerRemoved(player);
    RemoveFirstUnordered(players_, player);
}

uint32_t Peer::CountSlotPlayers() const
{
    uint32_t count = 0;
    for (const std::shared_ptr<Player>& player : players_)
        count += player->entry_.TakesSlot() ? 1 : 0;
    return count;
}

std::shared_ptr<Player> Peer::FindPlayer(int16_t endpointId) const
{
    for (const std::shared_ptr<Player>& player : players_) {
        if (player->endpointId_ == endpointId)
            return player;
    }
    return nullptr;
}
