#pragma once
// Sync points and elections: kept by the session by a 32-bit id that the game chooses, mirrored
// on every machine through messages that the host applies first and passes on. The session
// layer records and distributes; the caller decides when a sync point is complete (on the host,
// once every player waits) and who decides an election. Nothing here keeps time.

#include "game/session/player.h"
#include "game/session/player_entry.h"
#include "game/session/session_messages.h"

#include <cstdint>
#include <memory>
#include <vector>

class PeerSession;

class SyncPoint {
public:
    SyncPoint(uint32_t id, uint32_t capacity) : id_(id) { waiting_.reserve(capacity); }

    // Appends the player unless empty or waiting already; whether it was appended.
    bool AddWaiting(const std::shared_ptr<Player>& player);
    // Drops the player when waiting (the last one takes its place); whether it was.
    bool RemoveWaiting(const std::shared_ptr<Player>& player);
    bool IsWaiting(const std::shared_ptr<Player>& player) const;

    uint32_t id_;
    std::vector<std::shared_ptr<Player>> waiting_;
};

class SyncElection {
public:
    SyncElection(uint32_t id, uint32_t capacity) : id_(id) { votes_.reserve(capacity); }

    // The first vote after a result starts a new ballot; a player's first vote in a ballot
    // stands. Whether the vote was recorded.
    bool AddVote(const PlayerEntry& voter, uint32_t value);
    // The vote of the same player (IsSamePlayer), or null.
    const vell::SyncVote* FindVote(const PlayerEntry& voter) const;
    // Drops the player's vote (the last one takes its place).
    void RemoveVote(const PlayerEntry& voter);

    uint32_t id_;
    int32_t result_ = -1;
    uint8_t decided_ = 0;
    std::vector<vell::SyncVote> votes_;
};

// Every player of the local peer waits at the sync point.
void WaitAtSyncPoint(PeerSession& session, SyncPoint& syncPoint);
// A local player waits: recorded here and told to the host. Nothing for a remote player.
void WaitAtSyncPointForPlayer(PeerSession& session, const std::shared_ptr<Player>& player, SyncPoint& syncPoint);
// Releases whoever waits, through the host; nothing when nobody waits.
void SignalSyncPoint(PeerSession& session, const SyncPoint& syncPoint);
// On the host: signals the sync point once every player of the session waits there (a player who
// leaves the session stops being waited for); whether it signalled. Nothing on other machines.
bool SignalSyncPointWhenAllWait(PeerSession& session, const SyncPoint& syncPoint);
// The same for the players `awaited` names: signalled once somebody waits and every one of them
// still in the session waits. A player who left (or left and came back, a new player) and a
// player the list does not name are not waited for.
bool SignalSyncPointWhenAllWait(PeerSession& session, const SyncPoint& syncPoint,
                                const std::vector<std::weak_ptr<Player>>& awaited);
// The full state of a sync point, or of an election, through the host to every machine.
void SendSyncPointState(PeerSession& session, const SyncPoint& syncPoint);
void SendElectionState(PeerSession& session, const SyncElection& election);
