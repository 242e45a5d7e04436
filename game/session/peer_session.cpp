/*
 * Keeps this machine's mirror of the session: the peers in peers_, each owning its players, plus
 * sync points and elections that are looked up by id and created on first use. MakePeer builds
 * each peer and gives it a PeerMsgPolicy. Peers join only through AddPeer, which refuses any id
 * already held by a peer or a player, since both share one id space. Removal runs players before
 * their peer: each player leaves its peer, every sync point and every election, and then the peer
 * is parked in removedPeers_ until ReleaseRemoved. Removing the local peer asks the SessionManager
 * to release the session.
 */
#include "game/session/peer_session.h"

#include "game/app/unordered_removal.h"
#include "game/session/peer_msg_policy.h"
#include "game/session/session_manager.h"
#include "game/session/sync_point.h"

#include <algorithm>
#include <new>

PeerSession::PeerSession(SessionManager& manager, const PeerSessionSettings& settings, uint32_t closeValue,
                         std::shared_ptr<PeerSessionListener> listener)
    : settings_(settings), closeValue_(closeValue), listener_(std::move(listener)), manager_(&manager)
{
    // Reserves room for one peer per slot; more peers can still be appended, and the vector grows
    // as needed.
    peers_.reserve(settings_.capacity);
}

PeerSession::~PeerSession()
{
    // Set first so that RemovePlayer skips OnPlayerLeaving, because at the session's end no player
    // leaves in its course.
    ending_ = true;
    // Each pass removes the last listed peer, players first, until RemovePeer has erased every
    // entry.
    while (!peers_.empty())
        RemovePeer(peers_.back());
    // The parked peers and players are dropped before the listener hears of the close.
    removedPeers_.clear();
    removedPlayers_.clear();
    // The listener gets a pointer to the stored close value, e.g. 7 in the test that records
    // events.
    if (listener_)
        listener_->OnSessionClosed(*this, &closeValue_);
}

std::shared_ptr<Peer> PeerSession::MakePeer(uint16_t flags, int16_t endpointId, PeerAddress address,
                                            std::string onlineId)
{
    // With nothrow, a failed allocation yields an empty pointer that is passed on, and AddPeer
    // ignores it.
    std::shared_ptr<Peer> peer(new (std::nothrow) Peer(*manager_, flags, endpointId, address, std::move(onlineId)));
    if (peer)
        peer->sessionPolicy_ = std::make_shared<PeerMsgPolicy>(*peer);
    return peer;
}

bool PeerSession::HostSession()
{
    // A session has only one host peer: a second call, or a HostSession after JoinSession, returns
    // false and changes nothing.
    if (GetHostPeer())
        return false;
    AddPeer(MakePeer(Endpoint::IS_HOST | Endpoint::IS_LOCAL, Endpoint::kHostId, PeerAddress::LocalHost(),
                     settings_.hostOnlineId));
    return true;
}

bool PeerSession::JoinSession()
{
    if (GetHostPeer())
        return false;
    AddPeer(MakePeer(Endpoint::IS_HOST, Endpoint::kHostId, PeerAddress::Unknown(), settings_.hostOnlineId));
    return true;
}

void PeerSession::AllocateEndpointIds(uint32_t count, std::vector<int16_t>& ids) const
{
    // Ids are read as unsigned, so a negative id such as -3 sorts as 65533 and counts as used near
    // the top of the range.
    std::vector<uint16_t> used;
    for (const std::shared_ptr<Peer>& peer : peers_) {
        used.push_back(static_cast<uint16_t>(peer->endpointId_));
        for (const std::shared_ptr<Player>& player : peer->players_)
            used.push_back(static_cast<uint16_t>(player->endpointId_));
    }
    std::sort(used.begin(), used.end());
    // This default applies when no used id is above 1, as with only the host, so the ids start at
    // 2.
    uint32_t candidate = 2;
    for (std::size_t i = 0; i < used.size(); ++i) {
        // Ids 0 and 1 never anchor a range.
        if (used[i] <= 1)
            continue;
        // Picks the first id past 1 that is followed by more than `count` free numbers, or else
        // the highest id. With used {1, 2, 5} and count 1, 5 - 2 = 3 > 1 gives 3. With count 3, 3
        // is not > 3, so 5 is taken as the last id and gives 6, 7, 8. Gaps below the lowest id
        // past 1 are never filled.
        if (i + 1 == used.size() || uint32_t(used[i + 1]) - used[i] > count) {
            candidate = uint32_t(used[i]) + 1;
            break;
        }
    }
    // The check is done in 32 bits so the sum cannot wrap: a top id of 65533 gives candidate
    // 65534, and 65534 + 3 > 65535, so nothing is appended.
    if (candidate + count > 65535)
        return;
    // Appends to `ids` without clearing it first.
    for (uint32_t id = candidate; id < candidate + count; ++id)
        ids.push_back(static_cast<int16_t>(id));
}

std::shared_ptr<Peer> PeerSession::AddLocalPeer(int16_t endpointId, const std::string& onlineId)
{
    // Checked before allocating, and again in AddPeer.
    if (IdInUse(endpointId))
        return nullptr;
    std::shared_ptr<Peer> peer = MakePeer(Endpoint::IS_LOCAL, endpointId, PeerAddress::Unknown(), onlineId);
    std::shared_ptr<Peer> host = GetHostPeer();
    if (!peer || !host)
        return nullptr;
    // A joining machine reaches everything through the host, so its own peer listens on every host
    // connection.
    for (const std::shared_ptr<SessionConnection>& connection : host->connections_)
        peer->LinkConnection(connection);
    AddPeer(peer);
    return peer;
}

std::shared_ptr<Peer> PeerSession::AddRemotePeer(int16_t endpointId, const std::string& onlineId, PeerAddress address)
{
    if (IdInUse(endpointId))
        return nullptr;
    std::shared_ptr<Peer> peer = MakePeer(0, endpointId, address, onlineId);
    std::shared_ptr<Peer> host = GetHostPeer();
    // Only the host machine, whose host peer is local, adds remote peers; a joiner uses
    // AddMirroredPeer.
    if (!peer || !host || !host->IsLocal())
        return nullptr;
    std::shared_ptr<SessionConnection> reliable;
    std::shared_ptr<SessionConnection> unreliable;
    for (const std::shared_ptr<SessionConnection>& connection : host->connections_) {
        // A connection counts only while it is usable and comes from the new peer's address; the
        // first connection of each kind wins.
        if (!connection->Usable() || !(connection->RemoteAddress() == address))
            continue;
        if (!reliable && connection->Kind() == SessionConnection::kReliableKind)
            reliable = connection;
        else if (!unreliable && connection->Kind() == SessionConnection::kUnreliableKind)
            unreliable = connection;
        if (reliable && unreliable)
            break;
    }
    // Both kinds must be found; otherwise nothing is linked or added.
    if (!reliable || !unreliable)
        return nullptr;
    std::shared_ptr<Peer> local = GetLocalPeer();
    for (const std::shared_ptr<SessionConnection>& connection : {reliable, unreliable}) {
        peer->LinkConnection(connection);
        // The first local peer also listens, unless that peer is the host peer itself.
        if (local && local != host)
            local->LinkConnection(connection);
    }
    AddPeer(peer);
    return peer;
}

std::shared_ptr<Peer> PeerSession::AddMirroredPeer(int16_t endpointId, const std::string& onlineId, PeerAddress address)
{
    if (IdInUse(endpointId))
        return nullptr;
    std::shared_ptr<Peer> peer = MakePeer(0, endpointId, address, onlineId);
    std::shared_ptr<Peer> host = GetHostPeer();
    // This is the joiner's counterpart of AddRemotePeer, allowed only where the host peer is
    // remote.
    if (!peer || !host || host->IsLocal())
        return nullptr;
    // Like the local peer, a mirrored peer shares all of the host's connections, since the joiner
    // has no direct link to it.
    for (const std::shared_ptr<SessionConnection>& connection : host->connections_)
        peer->LinkConnection(connection);
    AddPeer(peer);
    return peer;
}

void PeerSession::AddPeer(const std::shared_ptr<Peer>& peer)
{
    // The Add methods check the id before MakePeer; this second check also covers direct callers.
    if (!peer || std::find(peers_.begin(), peers_.end(), peer) != peers_.end() || IdInUse(peer->endpointId_))
        return;
    peers_.push_back(peer);
    if (listener_)
        listener_->OnPeerAdded(peer);
}

void PeerSession::RemovePeer(const std::shared_ptr<Peer>& peer)
{
    if (!peer)
        return;
    const bool wasLocal = peer->IsLocal();
    // Takes a copy, because RemovePlayer takes each player out of peer->players_ while the loop
    // runs.
    const std::vector<std::shared_ptr<Player>> players = peer->players_;
    for (const std::shared_ptr<Player>& player : players)
        RemovePlayer(player);
    // Players are stripped even from a peer that is not in this session; only a listed peer goes
    // on to be removed.
    if (std::find(peers_.begin(), peers_.end(), peer) == peers_.end())
        return;
    // `peer` may refer into peers_ (the destructor passes peers_.back()), so a local copy keeps
    // the pointer and the object valid after the entry is erased.
    const std::shared_ptr<Peer> keep = peer;
    if (listener_)
        listener_->OnPeerRemoved(keep);
    // Parked until ReleaseRemoved, so the peer outlives the handling of the message that removed
    // it.
    removedPeers_.push_back(keep);
    RemoveFirstUnordered(peers_, keep);
    // wasLocal was read before the players were removed. The local peer leaving means this machine
    // left, so the manager lets go of the session; the tests show CurrentSession becoming null.
    if (wasLocal)
        manager_->ReleaseSession(this);
}

bool PeerSession::AddPlayersToPeerById(int16_t peerId, const PlayerEntryList& entries)
{
    std::shared_ptr<Peer> peer = FindPeer(peerId);
    return peer && peer->AddPlayers(entries, listener_.get());
}

void PeerSession::RemovePlayer(const std::shared_ptr<Player>& player)
{
    if (!player)
        return;
    const Peer* owner = player->owner_;
    // The listener hears of a leaving player only during the session and only while the player is
    // still listed on its owner, so a player that is already gone is not announced twice.
    if (!ending_ && listener_ && owner != nullptr &&
        std::find(owner->players_.begin(), owner->players_.end(), player) != owner->players_.end())
        listener_->OnPlayerLeaving(*player);
    // Duplicates are skipped, since the same player can be removed more than once.
    if (std::find(removedPlayers_.begin(), removedPlayers_.end(), player) == removedPlayers_.end())
        removedPlayers_.push_back(player);
    for (const std::shared_ptr<SyncPoint>& syncPoint : syncPoints_)
        syncPoint->RemoveWaiting(player);
    // Votes are keyed by the player's entry, while waits are keyed by the player.
    for (const std::shared_ptr<SyncElection>& election : elections_)
        election->RemoveVote(player->entry_);
    // As the last step, the peer drops the player and receives the listener to pass on.
    if (player->owner_ != nullptr)
        player->owner_->RemovePlayer(player, listener_.get());
}

uint32_t PeerSession::CountPlayers() const
{
    uint32_t count = 0;
    for (const std::shared_ptr<Peer>& peer : peers_)
        count += static_cast<uint32_t>(peer->players_.size());
    return count;
}

uint32_t PeerSession::CountActivePlayers() const
{
    uint32_t count = 0;
    // Sums each peer's slot-taking players; the tests show that type-2 players are left out.
    for (const std::shared_ptr<Peer>& peer : peers_)
        count += peer->CountSlotPlayers();
    return count;
}

uint32_t PeerSession::CountPublicPlayers() const
{
    uint32_t count = 0;
    for (const std::shared_ptr<Peer>& peer : peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_)
            count += player->entry_.TakesPublicSlot() ? 1 : 0;
    }
    return count;
}

std::vector<std::shared_ptr<Peer>> PeerSession::CollectPeersByFlags(uint16_t flags) const
{
    std::vector<std::shared_ptr<Peer>> found;
    for (const std::shared_ptr<Peer>& peer : peers_) {
        // Every bit of `flags` must be set, so flags 0 matches every peer.
        if ((peer->flags_ & flags) == flags)
            found.push_back(peer);
    }
    return found;
}

std::shared_ptr<Peer> PeerSession::GetHostPeer() const
{
    for (const std::shared_ptr<Peer>& peer : peers_) {
        // Returns the first host peer in list order; HostSession and JoinSession keep the count to
        // one.
        if (peer->IsHost())
            return peer;
    }
    return nullptr;
}

std::shared_ptr<Peer> PeerSession::GetLocalPeer() const
{
    for (const std::shared_ptr<Peer>& peer : peers_) {
        // Returns the first local peer in list order; on the host machine that is the host peer.
        if (peer->IsLocal())
            return peer;
    }
    return nullptr;
}

std::shared_ptr<Peer> PeerSession::FindPeer(int16_t endpointId) const
{
    for (const std::shared_ptr<Peer>& peer : peers_) {
        if (peer->endpointId_ == endpointId)
            return peer;
    }
    return nullptr;
}

std::shared_ptr<Player> PeerSession::FindPlayer(int16_t endpointId) const
{
    for (const std::shared_ptr<Peer>& peer : peers_) {
        // Searches players peer by peer, and the first match wins.
        if (std::shared_ptr<Player> player = peer->FindPlayer(endpointId))
            return player;
    }
    return nullptr;
}

bool PeerSession::HasRoom(uint32_t publicCount, uint32_t reservedCount) const
{
    const uint32_t capacity = settings_.capacity;
    // Unsigned arithmetic: capacity 8 with 2 reserved leaves 6 public slots. With 6 type-0 players
    // present, one more public player makes 7 > 6, so the result is false.
    if (capacity - settings_.reservedSlots < publicCount + CountPublicPlayers())
        return false;
    // Every slot-taking player counts against the whole capacity. With 6 present, 0 public and 1
    // reserved gives 7 <= 8, which is true; 3 reserved gives 9, which is false.
    return capacity >= publicCount + reservedCount + CountActivePlayers();
}

std::shared_ptr<Peer> PeerSession::FindPeerByConnection(const SessionConnection* connection) const
{
    for (const std::shared_ptr<Peer>& peer : peers_) {
        // Local and host peers are skipped, so only another machine's peer can match; the first
        // peer linked to the connection wins.
        if (peer->IsLocal() || peer->IsHost())
            continue;
        for (const std::shared_ptr<SessionConnection>& linked : peer->connections_) {
            if (linked.get() == connection)
                return peer;
        }
    }
    return nullptr;
}

std::shared_ptr<SyncPoint> PeerSession::GetSyncPoint(uint32_t id)
{
    for (const std::shared_ptr<SyncPoint>& syncPoint : syncPoints_) {
        if (syncPoint->id_ == id)
            return syncPoint;
    }
    // A missing id is created with the session's capacity, so a lookup never yields null.
    syncPoints_.push_back(std::make_shared<SyncPoint>(id, settings_.capacity));
    return syncPoints_.back();
}

std::shared_ptr<SyncElection> PeerSession::GetElection(uint32_t id)
{
    for (const std::shared_ptr<SyncElection>& election : elections_) {
        if (election->id_ == id)
            return election;
    }
    elections_.push_back(std::make_shared<SyncElection>(id, settings_.capacity));
    return elections_.back();
}

void PeerSession::SendAllSyncPointStates()
{
    // Iterates over a copy so the loop stays valid if sending changes syncPoints_.
    const std::vector<std::shared_ptr<SyncPoint>> syncPoints = syncPoints_;
    for (const std::shared_ptr<SyncPoint>& syncPoint : syncPoints)
        SendSyncPointState(*this, *syncPoint);
}

void PeerSession::SendAllElectionStates()
{
    const std::vector<std::shared_ptr<SyncElection>> elections = elections_;
    for (const std::shared_ptr<SyncElection>& election : elections)
        SendElectionState(*this, *election);
}

void PeerSession::ReleaseRemoved()
{
    // Drops the references parked by RemovePeer and RemovePlayer; objects that nothing else holds
    // are destroyed here.
    removedPeers_.clear();
    removedPlayers_.clear();
}

bool PeerSession::IdInUse(int16_t endpointId) const
{
    // Peers and players share one id space.
    return FindPeer(endpointId) || FindPlayer(endpointId);
}
