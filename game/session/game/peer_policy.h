#pragma once
// The game policy of every session peer: takes the game messages addressed to a peer, which go to
// the host peer. On the host the handler of a message of this machine, or of a joining machine,
// passes it on to the host's copies on every other machine and applies it; on a joining machine
// the copy of the host applies what the host sent.
//
// Senders are checked on the host, which passes on only what passes: a joining machine speaks
// only for its own players (CarDetails, GridPosition and RaceOver entries of other players are
// dropped) and says none of the host's words: Playlist, HotSpotList, FinishedEliminationWarmUps
// (the host's own race rules tell when the warm-up is over) and StartElimination. What the host
// refuses of another machine is counted as a network drop "out of role". A RequestGameInfo is
// answered to the machine that asked only. Values are checked against the content: a playlist
// naming a track or class outside it is refused, a track name is replaced by the content's key
// of its index, a car name not in the content becomes the first car of the race's class, and a
// grid position past the grid is dropped.

#include "game/session/message_policy.h"

#include <memory>
#include <string>
#include <vector>

class Peer;
class PeerSession;
class Player;
struct CarDetails;
struct FinishedEliminationWarmUps;
struct GridPosition;
struct HotSpotList;
struct Playlist;
struct RaceOver;
struct RequestGameInfo;
struct StartElimination;

class PeerPolicy final : public MessagePolicy {
public:
    explicit PeerPolicy(Peer& peer);

    Peer& OwnerPeer() const;

private:
    void OnRequestGameInfo(const RequestGameInfo& message);
    void OnPlaylist(const Playlist& message);
    void OnCarDetails(const CarDetails& message);
    void OnGridPosition(const GridPosition& message);
    void OnRaceOver(const RaceOver& message);
    void OnHotSpotList(const HotSpotList& message);
    void OnFinishedEliminationWarmUps(const FinishedEliminationWarmUps& message);
    void OnStartElimination(const StartElimination& message);

    template <typename T>
    void Handle(void (PeerPolicy::*handler)(const T&));
    std::shared_ptr<PeerSession> Session() const;
    bool FromNetwork() const;
    // Returns `allowed`; on the host, a message from another machine that is not allowed is
    // counted as refused.
    bool Takes(bool allowed) const;
    // Whether the message is the host's word: on the host, one of this machine's own (another
    // machine's is counted as refused); on a joining machine, whatever its copy of the host got,
    // which only the host sends it.
    bool FromHost() const;
    // The machine a message from the network came from, on the host; null otherwise.
    std::shared_ptr<Peer> Sender(PeerSession& session) const;
    // Whether the sender may speak for the player of the id: a message of this machine, one the
    // host passed on, or one from the machine that carries the player.
    bool MaySpeakFor(PeerSession& session, int16_t endpointId) const;
};

// Appends a car entry for every player with a game policy, unless its endpoint id is listed.
void CollectPlayerEntries(const std::vector<std::shared_ptr<Player>>& players, CarDetails& details);
// Whether a car name is one of the content's cars (any name when there is no content).
bool IsContentCar(const std::string& name);
// The first car of the class; empty when the content has none.
std::string DefaultCarOfClass(uint32_t classIndex);
