#pragma once
// The session policy of every peer: handles the session layer's thirteen messages, which all
// travel with send mode 1. Each handler works on the SessionManager's current session and does
// nothing without one; most act only on a host peer, as each says.
//
// The host checks senders: a message that came from another machine (its delivery context set)
// may leave, add or remove only that machine's own peer and players, may make only that
// machine's players wait or vote, and may not signal, reset, decide or answer a join (the
// host's words); a join request without a source connection is ignored. What the host refuses
// of another machine is counted as a network drop "out of role".

#include "game/session/message_policy.h"
#include "game/session/session_messages.h"

#include <memory>

class Peer;
class PeerSession;

class PeerMsgPolicy final : public MessagePolicy {
public:
    explicit PeerMsgPolicy(Peer& owner);

private:
    void OnPeerJoinRequest(const vell::PeerJoinRequest& message);
    void OnPeerJoinResponse(const vell::PeerJoinResponse& message);
    void OnPeerJoinRemote(const vell::PeerJoinRemote& message);
    void OnPeerLeave(const vell::PeerLeave& message);
    void OnPlayersAddRequest(const vell::PlayersAddRequest& message);
    void OnPlayersAddResponse(const vell::PlayersAddResponse& message);
    void OnPlayersLeave(const vell::PlayersLeave& message);
    void OnSyncPointWait(const vell::SyncPointWait& message);
    void OnSyncPointSignal(const vell::SyncPointSignal& message);
    void OnSyncPointReset(const vell::SyncPointReset& message);
    void OnSyncElectionVote(const vell::SyncElectionVote& message);
    void OnSyncElectionResult(const vell::SyncElectionResult& message);
    void OnSyncElectionReset(const vell::SyncElectionReset& message);

    // Registers the handler of T and its send mode.
    template <typename T>
    void Handle(void (PeerMsgPolicy::*handler)(const T&));

    Peer& Owner() const;
    std::shared_ptr<PeerSession> Session() const;
    // The owner is the host peer and lives here: the host's own session policy.
    bool OnLocalHost() const;
    // The owner is the mirror of a remote host: a joining machine's.
    bool OnHostMirror() const;
    // The sender checks, for the host's own peer; a mirror of the host takes what the host sent.
    // The message came from this machine.
    bool FromSelf() const;
    // The message came from this machine, or from the machine of `peerId`.
    bool FromSelfOrPeer(PeerSession& session, int16_t peerId) const;
    // The message came from this machine, or the player exists and that machine carries it.
    bool MaySpeakFor(PeerSession& session, int16_t playerId) const;
    // Returns `allowed`; on the host, a message from another machine that is not allowed is
    // counted as refused.
    bool Takes(bool allowed) const;
    // The host passes an applied message on to every other machine.
    template <typename T>
    void PassOnWhenLocal(const T& message) const;
};
