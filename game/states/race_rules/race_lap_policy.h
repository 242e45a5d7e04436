#pragma once
// The race's game policy of a session player, so far only its lap reports: a LapInfo routed to
// the player updates the car's progress entry and then reaches the rules of the race's mode. The
// host peer's game policy gets the RaceOver handler, which hands the message to the rules too.
// Main thread only.

#include "game/session/message_policy.h"

class PeerSession;
class Player;
struct LapInfo;

class RacePlayerPolicy final : public MessagePolicy {
public:
    explicit RacePlayerPolicy(Player& owner);

private:
    void OnLapInfo(const LapInfo& message);
};

// Gives every player of the session without a game policy a RacePlayerPolicy, and the host
// peer's game policy the RaceOver handler unless it has one.
void InstallRaceLapPolicies(PeerSession& session);
