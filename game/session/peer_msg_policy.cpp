/*
 * Handles the session's join, player, sync-point and election messages for one peer. The
 * constructor registers each handler and also makes each of those message types sendable. Every
 * handler fetches the manager's current session, checks the role of the owner (local host, or the
 * mirror of a remote host) and, through the connection the message was delivered on, which machine
 * sent it, before changing session state. Refusals seen on the local host from another machine are
 * counted as out-of-role drops, and several handlers pass what a local peer took on to the remote
 * machines.
 */
#include "game/session/peer_msg_policy.h"

#include "engine/net/transport/net_drop_counts.h"
#include "game/session/message_routing.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/session/sync_point.h"

#include <algorithm>

PeerMsgPolicy::PeerMsgPolicy(Peer& owner) : MessagePolicy(&owner)
{
    Handle(&PeerMsgPolicy::OnPeerJoinRequest);
    Handle(&PeerMsgPolicy::OnPeerJoinResponse);
    Handle(&PeerMsgPolicy::OnPeerJoinRemote);
    Handle(&PeerMsgPolicy::OnPeerLeave);
    Handle(&PeerMsgPolicy::OnPlayersAddRequest);
    Handle(&PeerMsgPolicy::OnPlayersAddResponse);
    Handle(&PeerMsgPolicy::OnPlayersLeave);
    Handle(&PeerMsgPolicy::OnSyncPointWait);
    Handle(&PeerMsgPolicy::OnSyncPointSignal);
    Handle(&PeerMsgPolicy::OnSyncPointReset);
    Handle(&PeerMsgPolicy::OnSyncElectionVote);
    Handle(&PeerMsgPolicy::OnSyncElectionResult);
    Handle(&PeerMsgPolicy::OnSyncElectionReset);
}

// Both registrations happen together, so every type handled here is also one this policy can send.
template <typename T>
void PeerMsgPolicy::Handle(void (PeerMsgPolicy::*handler)(const T&))
{
    AddHandler<T>(handlers_, [this, handler](const T& message) { (this->*handler)(message); });
    RegisterSendType<T>(*this);
}

Peer& PeerMsgPolicy::Owner() const
{
    return static_cast<Peer&>(*owner_);
}

std::shared_ptr<PeerSession> PeerMsgPolicy::Session() const
{
    return Owner().Manager().CurrentSession;
}

bool PeerMsgPolicy::OnLocalHost() const
{
    return Owner().IsHost() && Owner().IsLocal();
}

bool PeerMsgPolicy::OnHostMirror() const
{
    return Owner().IsHost() && !Owner().IsLocal();
}

// A mirror stands for its remote machine, and a local peer with no delivery connection is acting
// for itself; only a local peer that received the message over a connection has to check who sent
// it.
bool PeerMsgPolicy::FromSelf() const
{
    return !Owner().IsLocal() || Owner().deliveryContext_ == nullptr;
}

// Otherwise the sender is the peer found by the delivery connection, and the check passes only
// when that peer carries the claimed id; a connection belonging to no peer fails.
bool PeerMsgPolicy::FromSelfOrPeer(PeerSession& session, int16_t peerId) const
{
    if (FromSelf())
        return true;
    std::shared_ptr<Peer> sender = session.FindPeerByConnection(Owner().deliveryContext_);
    return sender && sender->endpointId_ == peerId;
}

// A machine may act for a player only when the player exists and is owned by the peer behind the
// delivery connection, so no machine can make another's players leave, wait or vote.
bool PeerMsgPolicy::MaySpeakFor(PeerSession& session, int16_t playerId) const
{
    if (FromSelf())
        return true;
    std::shared_ptr<Player> player = session.FindPlayer(playerId);
    std::shared_ptr<Peer> sender = session.FindPeerByConnection(Owner().deliveryContext_);
    return player && sender && player->owner_ == sender.get();
}

// Returns its argument unchanged; a drop is counted only for a refusal on the local host of a
// message from another machine, so refusals on mirrors and of local messages go uncounted.
bool PeerMsgPolicy::Takes(bool allowed) const
{
    if (!allowed && OnLocalHost() && !FromSelf())
        CountNetDrop(NetDropKind::OutOfRole);
    return allowed;
}

template <typename T>
void PeerMsgPolicy::PassOnWhenLocal(const T& message) const
{
    if (Owner().IsLocal())
        SendRemote(Owner(), message);
}

void PeerMsgPolicy::OnPeerJoinRequest(const vell::PeerJoinRequest& message)
{
    std::shared_ptr<PeerSession> session = Session();
    SessionConnection* from = Owner().deliveryContext_;
    // The connection the request came on is needed both to answer the asker and to record the
    // newcomer's address.
    if (!session || !OnLocalHost() || from == nullptr)
        return;
    vell::PeerJoinResponse response;
    std::shared_ptr<Peer> newcomer;
    // The result narrows step by step: while closed_ is nonzero the response keeps its default
    // result, without room it is kJoinNoRoom, and it stays kJoinFailed unless an id is allocated
    // and the peer is added.
    if (session->closed_ == 0) {
        response.result = vell::kJoinNoRoom;
        if (session->HasRoom(0, 1)) {
            response.result = vell::kJoinFailed;
            std::vector<int16_t> ids;
            session->AllocateEndpointIds(1, ids);
            if (ids.size() == 1) {
                response.endpointId = ids[0];
                newcomer = session->AddRemotePeer(ids[0], message.onlineId, from->RemoteAddress());
                if (newcomer) {
                    response.result = vell::kJoinAccepted;
                    response.onlineId = message.onlineId;
                }
            }
        }
    }
    // The asker hears the result whether or not it was accepted; only an added newcomer leads on
    // to the announcements below.
    SendRemote(Owner(), response, SendScope::Asker);
    if (!newcomer)
        return;

    vell::PeerJoinRemote announcement;
    announcement.peers.push_back({newcomer->onlineId_, from->RemoteAddress().ipv4, from->RemoteAddress().port,
                                  newcomer->endpointId_});
    SendRemote(Owner(), announcement);

    // The newcomer then gets the present state: the players of every peer that has any, host
    // included, as groups, and the addresses of all other non-host peers; nothing is sent when
    // both lists are empty.
    vell::PeerJoinRemote present;
    for (const std::shared_ptr<Peer>& peer : session->peers_) {
        if (!peer->players_.empty()) {
            vell::PlayerGroup group{peer->endpointId_, {}};
            for (const std::shared_ptr<Player>& player : peer->players_)
                group.players.push_back(player->entry_);
            present.groups.push_back(std::move(group));
        }
        if (peer != newcomer && !peer->IsHost())
            present.peers.push_back({peer->onlineId_, peer->address_.ipv4, peer->address_.port, peer->endpointId_});
    }
    if (!present.peers.empty() || !present.groups.empty())
        SendRemote(Owner(), present, SendScope::Asker);
    session->SendAllSyncPointStates();
    session->SendAllElectionStates();
}

void PeerMsgPolicy::OnPeerJoinResponse(const vell::PeerJoinResponse& message)
{
    std::shared_ptr<PeerSession> session = Session();
    // Taken only on the mirror of a remote host and only while no local peer exists, so a second
    // response is ignored; a rejection or a failed add releases the session.
    if (!session || !Takes(OnHostMirror()) || session->GetLocalPeer())
        return;
    if (message.result != vell::kJoinAccepted || !session->AddLocalPeer(message.endpointId, message.onlineId))
        session->Manager().ReleaseSession(session.get());
}

void PeerMsgPolicy::OnPeerJoinRemote(const vell::PeerJoinRemote& message)
{
    std::shared_ptr<PeerSession> session = Session();
    if (!session || !Takes(OnHostMirror()))
        return;
    std::shared_ptr<Peer> local = session->GetLocalPeer();
    if (!local)
        return;
    // The local peer's own entry is skipped because it exists already; any peer or player group
    // that cannot be added releases the session and stops the handler.
    for (const vell::PeerEntry& entry : message.peers) {
        if (entry.endpointId == local->endpointId_)
            continue;
        if (!session->AddMirroredPeer(entry.endpointId, entry.onlineId, {entry.address, entry.port})) {
            session->Manager().ReleaseSession(session.get());
            return;
        }
    }
    for (const vell::PlayerGroup& group : message.groups) {
        if (!session->AddPlayersToPeerById(group.peerId, group.players)) {
            session->Manager().ReleaseSession(session.get());
            return;
        }
    }
}

void PeerMsgPolicy::OnPeerLeave(const vell::PeerLeave& message)
{
    std::shared_ptr<PeerSession> session = Session();
    // A leave is taken only from the peer it names or from the owner itself; another machine
    // naming a different peer is refused and, on the local host, counted.
    if (!session || !Owner().IsHost() || !Takes(FromSelfOrPeer(*session, message.endpointId)))
        return;
    PassOnWhenLocal(message);
    session->RemovePeer(session->FindPeer(message.endpointId));
}

void PeerMsgPolicy::OnPlayersAddRequest(const vell::PlayersAddRequest& message)
{
    std::shared_ptr<PeerSession> session = Session();
    if (!session || !OnLocalHost() || !Takes(FromSelfOrPeer(*session, message.peerId)))
        return;
    vell::PlayersAddResponse response;
    if (session->closed_ == 0) {
        response.result = vell::kJoinNoRoom;
        // Public-slot entries and the remaining slot-taking ones are counted apart for HasRoom:
        // with two public-slot entries among three slot-taking ones, HasRoom(2, 1) is asked.
        const auto publicCount = std::count_if(message.players.begin(), message.players.end(),
                                               [](const PlayerEntry& entry) { return entry.TakesPublicSlot(); });
        const auto slotCount = std::count_if(message.players.begin(), message.players.end(),
                                             [](const PlayerEntry& entry) { return entry.TakesSlot(); });
        if (session->HasRoom(static_cast<uint32_t>(publicCount), static_cast<uint32_t>(slotCount - publicCount))) {
            response.result = vell::kJoinFailed;
            std::vector<int16_t> ids;
            // Every entry gets an id, slot-taking or not; the entries are copied so the copies can
            // carry the new ids into the session and the response.
            session->AllocateEndpointIds(static_cast<uint32_t>(message.players.size()), ids);
            if (ids.size() == message.players.size()) {
                PlayerEntryList entries = message.players;
                for (std::size_t i = 0; i < entries.size(); ++i)
                    entries[i].endpointId_ = ids[i];
                if (session->AddPlayersToPeerById(message.peerId, entries)) {
                    response.result = vell::kJoinAccepted;
                    response.peerId = message.peerId;
                    response.players = std::move(entries);
                }
            }
        }
    }
    // The asker always hears the result; the other machines get the same response only once
    // accepted, followed by the sync-point and election states.
    SendRemote(Owner(), response, SendScope::Asker);
    if (response.result != vell::kJoinAccepted)
        return;
    SendRemote(Owner(), response, SendScope::EveryoneButAsker);
    session->SendAllSyncPointStates();
    session->SendAllElectionStates();
}

void PeerMsgPolicy::OnPlayersAddResponse(const vell::PlayersAddResponse& message)
{
    std::shared_ptr<PeerSession> session = Session();
    if (!session || !Takes(OnHostMirror()))
        return;
    std::shared_ptr<Peer> local = session->GetLocalPeer();
    // A rejection releases this session only when it names an unknown peer or this machine's own
    // peer; rejections of other machines' requests are ignored here.
    if (message.result != vell::kJoinAccepted) {
        std::shared_ptr<Peer> asker = session->FindPeer(message.peerId);
        if (!asker || asker == local)
            session->Manager().ReleaseSession(session.get());
        return;
    }
    // Accepted players are mirrored only once the local peer exists; a failed add releases the
    // session.
    if (local && !session->AddPlayersToPeerById(message.peerId, message.players))
        session->Manager().ReleaseSession(session.get());
}

void PeerMsgPolicy::OnPlayersLeave(const vell::PlayersLeave& message)
{
    std::shared_ptr<PeerSession> session = Session();
    if (!session || !Owner().IsHost())
        return;
    // Every id is checked before any player is removed, so a single id the sender may not speak
    // for refuses the whole message.
    for (int16_t id : message.endpointIds) {
        if (!Takes(MaySpeakFor(*session, id)))
            return;
    }
    for (int16_t id : message.endpointIds)
        session->RemovePlayer(session->FindPlayer(id));
    PassOnWhenLocal(message);
}

void PeerMsgPolicy::OnSyncPointWait(const vell::SyncPointWait& message)
{
    std::shared_ptr<PeerSession> session = Session();
    // The sender must own the player; an id that no longer resolves adds no waiter, yet the
    // message is still passed on.
    if (!session || !Owner().IsHost() || !Takes(MaySpeakFor(*session, message.player.endpointId_)))
        return;
    std::shared_ptr<SyncPoint> syncPoint = session->GetSyncPoint(message.syncPointId);
    if (std::shared_ptr<Player> player = session->FindPlayer(message.player.endpointId_))
        syncPoint->AddWaiting(player);
    PassOnWhenLocal(message);
}

void PeerMsgPolicy::OnSyncPointSignal(const vell::SyncPointSignal& message)
{
    std::shared_ptr<PeerSession> session = Session();
    // Signals, resets and election results are taken only as the owner's own, never from another
    // machine delivered to a local peer.
    if (!session || !Owner().IsHost() || !Takes(FromSelf()))
        return;
    session->GetSyncPoint(message.syncPointId)->waiting_.clear();
    PassOnWhenLocal(message);
}

void PeerMsgPolicy::OnSyncPointReset(const vell::SyncPointReset& message)
{
    std::shared_ptr<PeerSession> session = Session();
    if (!session || !Owner().IsHost() || !Takes(FromSelf()))
        return;
    std::shared_ptr<SyncPoint> syncPoint = session->GetSyncPoint(message.syncPointId);
    syncPoint->waiting_.clear();
    for (const PlayerEntry& entry : message.waiting)
        syncPoint->AddWaiting(session->FindPlayer(entry.endpointId_));
    PassOnWhenLocal(message);
}

void PeerMsgPolicy::OnSyncElectionVote(const vell::SyncElectionVote& message)
{
    std::shared_ptr<PeerSession> session = Session();
    if (!session || !Owner().IsHost() || !Takes(MaySpeakFor(*session, message.voter.endpointId_)))
        return;
    std::shared_ptr<SyncElection> election = session->GetElection(message.electionId);
    // A vote is recorded only for a player still in the session, but is passed on either way.
    if (session->FindPlayer(message.voter.endpointId_))
        election->AddVote(message.voter, message.value);
    PassOnWhenLocal(message);
}

void PeerMsgPolicy::OnSyncElectionResult(const vell::SyncElectionResult& message)
{
    std::shared_ptr<PeerSession> session = Session();
    if (!session || !Owner().IsHost() || !Takes(FromSelf()))
        return;
    std::shared_ptr<SyncElection> election = session->GetElection(message.electionId);
    election->result_ = message.result;
    election->decided_ = 1;
    PassOnWhenLocal(message);
}

void PeerMsgPolicy::OnSyncElectionReset(const vell::SyncElectionReset& message)
{
    std::shared_ptr<PeerSession> session = Session();
    if (!session || !Owner().IsHost() || !Takes(FromSelf()))
        return;
    std::shared_ptr<SyncElection> election = session->GetElection(message.electionId);
    // A reset replaces votes, result and decided flag as a whole, so the receiver ends with the
    // sender's state whatever it held before.
    election->votes_ = message.votes;
    election->result_ = message.result;
    election->decided_ = message.decided ? 1 : 0;
    PassOnWhenLocal(message);
}
