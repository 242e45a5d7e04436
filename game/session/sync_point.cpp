/*
 * Keeps each sync point's waiting players and each election's votes on this machine, and sends
 * waits, signals and full states to the host peer. Only the host's own machine may release a sync
 * point. Waiting records a local player and routes a SyncPointWait. Signalling checks on the host
 * that the awaited players wait, then routes a SyncPointSignal. The state senders copy the whole
 * record into a reset message.
 */
#include "game/session/sync_point.h"

#include "game/app/unordered_removal.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"

#include <algorithm>

namespace {

template <typename T>
void RouteToHost(PeerSession& session, const T& message)
{
    // With no host peer, nothing is routed.
    if (std::shared_ptr<Peer> host = session.GetHostPeer())
        Route(*host, message);
}

// Only the host releases a sync point, and only one that somebody waits at.
bool CanSignalHere(const PeerSession& session, const SyncPoint& syncPoint)
{
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    // The pointers are compared, so the host must be this machine's own peer; an empty waiting
    // list also refuses.
    return host != nullptr && host == session.GetLocalPeer() && !syncPoint.waiting_.empty();
}

}  // namespace

bool SyncPoint::AddWaiting(const std::shared_ptr<Player>& player)
{
    if (!player || IsWaiting(player))
        return false;
    waiting_.push_back(player);
    return true;
}

bool SyncPoint::RemoveWaiting(const std::shared_ptr<Player>& player)
{
    return RemoveFirstUnordered(waiting_, player);
}

bool SyncPoint::IsWaiting(const std::shared_ptr<Player>& player) const
{
    return std::find(waiting_.begin(), waiting_.end(), player) != waiting_.end();
}

bool SyncElection::AddVote(const PlayerEntry& voter, uint32_t value)
{
    // A decided election starts over: the old votes are cleared before the new one is counted, so
    // after a result a voter's next vote is accepted.
    if (decided_ != 0) {
        votes_.clear();
        decided_ = 0;
    }
    if (FindVote(voter) != nullptr)
        return false;
    votes_.push_back({voter, value});
    return true;
}

const vell::SyncVote* SyncElection::FindVote(const PlayerEntry& voter) const
{
    for (const vell::SyncVote& vote : votes_) {
        if (IsSamePlayer(vote.voter, voter))
            return &vote;
    }
    return nullptr;
}

void SyncElection::RemoveVote(const PlayerEntry& voter)
{
    RemoveFirstUnorderedIf(votes_, [&](const vell::SyncVote& vote) { return IsSamePlayer(vote.voter, voter); });
}

void WaitAtSyncPoint(PeerSession& session, SyncPoint& syncPoint)
{
    std::shared_ptr<Peer> local = session.GetLocalPeer();
    if (!local)
        return;
    // Iterates a copy, so a change to the peer's player list during routing cannot disturb the
    // loop.
    const std::vector<std::shared_ptr<Player>> players = local->players_;
    for (const std::shared_ptr<Player>& player : players)
        WaitAtSyncPointForPlayer(session, player, syncPoint);
}

void WaitAtSyncPointForPlayer(PeerSession& session, const std::shared_ptr<Player>& player, SyncPoint& syncPoint)
{
    if (!player || !player->IsLocal())
        return;
    // The wait is routed even when AddWaiting refuses a duplicate, so two waits record one player
    // but send two messages.
    syncPoint.AddWaiting(player);
    RouteToHost(session, vell::SyncPointWait{syncPoint.id_, player->entry_});
}

void SignalSyncPoint(PeerSession& session, const SyncPoint& syncPoint)
{
    if (!syncPoint.waiting_.empty())
        RouteToHost(session, vell::SyncPointSignal{syncPoint.id_});
}

bool SignalSyncPointWhenAllWait(PeerSession& session, const SyncPoint& syncPoint)
{
    // Compares counts, not identities: with 3 players in the session, 2 waiting returns false and
    // 3 signals.
    if (!CanSignalHere(session, syncPoint) || syncPoint.waiting_.size() != session.CountPlayers())
        return false;
    SignalSyncPoint(session, syncPoint);
    return true;
}

bool SignalSyncPointWhenAllWait(PeerSession& session, const SyncPoint& syncPoint,
                                const std::vector<std::weak_ptr<Player>>& awaited)
{
    if (!CanSignalHere(session, syncPoint))
        return false;
    for (const std::weak_ptr<Player>& weak : awaited) {
        const std::shared_ptr<Player> player = weak.lock();
        // An expired player, or one whose endpoint id now finds a different Player object, is not
        // waited for. Only a present, awaited player who does not wait blocks the signal.
        if (player != nullptr && session.FindPlayer(player->endpointId_) == player && !syncPoint.IsWaiting(player))
            return false;
    }
    SignalSyncPoint(session, syncPoint);
    return true;
}

void SendSyncPointState(PeerSession& session, const SyncPoint& syncPoint)
{
    vell::SyncPointReset reset{syncPoint.id_, {}};
    for (const std::shared_ptr<Player>& player : syncPoint.waiting_)
        reset.waiting.push_back(player->entry_);
    RouteToHost(session, reset);
}

void SendElectionState(PeerSession& session, const SyncElection& election)
{
    RouteToHost(session, vell::SyncElectionReset{election.id_, election.result_, election.decided_ != 0, election.votes_});
}
