#pragma once
// The race's game policy of a session player that has none (the players of an offline race), so
// far its lap reports and hot-spot updates: a LapInfo routed to the player updates the car's
// progress entry and then reaches the rules of the race's mode, as a HotSpotUpdate does. The
// session's game policies (PlayerPolicy, PeerPolicy and the listener of a network session) reach
// the rules through the NetworkRace hooks: lap reports, players leaving, the results of other
// machines (RaceOver), the start of the elimination and hot-spot updates, each handed to its
// Dispatch function (race_rules_task.h). A host peer without the session's PeerPolicy (an
// offline race's) gets a RaceOver handler that hands the message to the rules. Main thread only.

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

// The NetworkRace hooks to the Dispatch functions.
void InstallRaceMessageHooks();
// Gives every player of the session without a game policy a RacePlayerPolicy, the host peer's
// game policy the RaceOver handler unless it has one, and installs the NetworkRace hooks.
void InstallRaceLapPolicies(PeerSession& session);
