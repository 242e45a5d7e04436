#pragma once
// The host's game policy while a race is set up: GridPosition gives each listed player its place
// on the grid, CarDetails its car and skin, in the per-player records that the car creation
// reads. Both travel with send mode 1 when the host is another machine. The host takes a grid
// only from itself, and car details from another machine only for that machine's own players.
// HotSpotList, taken only from itself too, gives the race's hot spots to the race's rules.

#include "game/session/message_policy.h"

class Peer;
class PeerSession;
struct CarDetails;
struct GridPosition;
struct HotSpotList;

class RaceSetUpPolicy final : public MessagePolicy {
public:
    explicit RaceSetUpPolicy(Peer& owner);

private:
    void OnGridPosition(const GridPosition& message);
    void OnCarDetails(const CarDetails& message);
    void OnHotSpotList(const HotSpotList& message);

    Peer& Owner() const;
};

// Gives the session's host peer the policy unless it has a game policy.
void InstallRaceSetUpPolicy(PeerSession& session);
