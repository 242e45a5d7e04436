#pragma once
// The multiplayer session as this machine mirrors it: every peer (its own, the host's and the
// other machines'), each with its players, the sync points and elections, and the rules of room.
// The host decides every join and announces it; the others mirror what the host announces.
// Held by the SessionManager; destroying it removes every peer, telling the listener, and then
// tells the listener the session closed. Main thread only.

#include "game/session/peer.h"
#include "game/session/peer_address.h"
#include "game/session/player.h"
#include "game/session/player_entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PeerSession;
class SessionManager;
class SyncElection;
class SyncPoint;

// Told of every peer and player added or removed, and of the session's end.
class PeerSessionListener {
public:
    virtual ~PeerSessionListener() = default;
    virtual void OnPeerAdded(const std::shared_ptr<Peer>& peer) = 0;
    // A player leaves the session in its course: its peer leaves (a PeerLeave) or a PlayersLeave
    // names it; not at the session's end. The player is still on its peer. Nothing unless
    // overridden.
    virtual void OnPlayerLeaving(const Player& /*player*/) {}
    virtual void OnPeerRemoved(const std::shared_ptr<Peer>& peer) = 0;
    virtual void OnPlayerAdded(const std::shared_ptr<Player>& player) = 0;
    virtual void OnPlayerRemoved(const std::shared_ptr<Player>& player) = 0;
    virtual void OnSessionClosed(PeerSession& session, const uint32_t* closeValue) = 0;
};

struct PeerSessionSettings {
    std::string hostOnlineId;   // given to the host peer
    std::string secondText;
    uint32_t capacity = 0;      // players that take a slot
    uint32_t reservedSlots = 0; // of the capacity, slots players of type 0 may not use
    std::vector<uint32_t> firstValues;
    std::vector<uint32_t> secondValues;
};

class PeerSession {
public:
    PeerSession(SessionManager& manager, const PeerSessionSettings& settings, uint32_t closeValue,
                std::shared_ptr<PeerSessionListener> listener);
    ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Creates this machine's host peer (flags IS_HOST | IS_LOCAL, id 1, 127.0.0.1:34568); false
    // when a host peer exists.
    bool HostSession();
    // Creates the mirror of the remote host (IS_HOST, id 1, address unknown); false when a host
    // peer exists.
    bool JoinSession();

    // n new endpoint ids: above the first used id past 1 that has room for n after it, from 2.
    // Nothing when they would pass 65535.
    void AllocateEndpointIds(uint32_t count, std::vector<int16_t>& ids) const;
    // This machine's own peer on a joining machine, listening on the host peer's connections.
    std::shared_ptr<Peer> AddLocalPeer(int16_t endpointId, const std::string& onlineId);
    // The mirror of a remote machine on the host, linked to the host's reliable and unreliable
    // connections to that address.
    std::shared_ptr<Peer> AddRemotePeer(int16_t endpointId, const std::string& onlineId, PeerAddress address);
    // A joining machine's mirror of another joiner, reached through the link to the host.
    std::shared_ptr<Peer> AddMirroredPeer(int16_t endpointId, const std::string& onlineId, PeerAddress address);
    // Appends a peer unless empty, listed, or its id in use; tells the listener.
    void AddPeer(const std::shared_ptr<Peer>& peer);
    // Removes the peer's players, then the peer; removing the local peer ends the session.
    void RemovePeer(const std::shared_ptr<Peer>& peer);
    bool AddPlayersToPeerById(int16_t peerId, const PlayerEntryList& entries);
    // Removes the player from its peer, every sync point and every election; the listener hears
    // first that it leaves, unless the session is ending.
    void RemovePlayer(const std::shared_ptr<Player>& player);

    uint32_t CountPlayers() const;
    uint32_t CountActivePlayers() const;    // type other than 2
    uint32_t CountPublicPlayers() const;    // type 0
    std::vector<std::shared_ptr<Peer>> CollectPeersByFlags(uint16_t flags) const;
    std::shared_ptr<Peer> GetHostPeer() const;
    std::shared_ptr<Peer> GetLocalPeer() const;
    std::shared_ptr<Peer> FindPeer(int16_t endpointId) const;
    std::shared_ptr<Player> FindPlayer(int16_t endpointId) const;
    // Whether `publicCount` more players of type 0 and `reservedCount` more of the other
    // slot-taking types fit.
    bool HasRoom(uint32_t publicCount, uint32_t reservedCount) const;
    // The remote peer whose connections include `connection`: the machine a message came from.
    std::shared_ptr<Peer> FindPeerByConnection(const SessionConnection* connection) const;

    // Sync points and elections by id, created on first use.
    std::shared_ptr<SyncPoint> GetSyncPoint(uint32_t id);
    std::shared_ptr<SyncElection> GetElection(uint32_t id);
    void SendAllSyncPointStates();
    void SendAllElectionStates();

    // Releases the peers and players removed while a received message was handled.
    void ReleaseRemoved();

    SessionManager& Manager() const { return *manager_; }

    PeerSessionSettings settings_;
    uint32_t closeValue_;
    std::vector<std::shared_ptr<Peer>> peers_;
    std::shared_ptr<PeerSessionListener> listener_;
    std::vector<std::shared_ptr<SyncPoint>> syncPoints_;
    std::vector<std::shared_ptr<SyncElection>> elections_;
    uint8_t closed_ = 0;
    std::vector<std::shared_ptr<Peer>> removedPeers_;
    std::vector<std::shared_ptr<Player>> removedPlayers_;

private:
    bool IdInUse(int16_t endpointId) const;
    std::shared_ptr<Peer> MakePeer(uint16_t flags, int16_t endpointId, PeerAddress address, std::string onlineId);

    SessionManager* manager_;
    bool ending_ = false;   // the destructor removes the peers: nobody leaves in the session's course
};
