#pragma once
// The race's game policy of a session player that has none (the players of an offline race), so
// far its lap reports and hot-spot updates: a LapInfo routed to the player updates the car's
// progress entry and then reaches the rules of the race's mode, as a HotSpotUpdate does. The session's game policies (PlayerPolicy and the
// listener of a network session) reach the rules through the NetworkRace hooks for completed laps
// and players leaving. A host peer without the session's PeerPolicy (an offline race's) gets a
// RaceOver handler that hands the message to the rules; the PeerPolicy of a network session
// passes it on and hands it over through the NetworkRace hook, which in an online race first
// reports each car that it counts out ("race over: <name> <car> running at lap <n>"). Main thread
// only.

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

// Gives every player of the session without a game policy a RacePlayerPolicy, the host peer's
// game policy the RaceOver handler unless it has one, and the NetworkRace hooks for laps, players
// leaving and other machines' results to the race rules.
void InstallRaceLapPolicies(PeerSession& session);
