#pragma once
// The session of an offline race: every race runs inside a session, so an offline one is hosted
// on this machine alone, with a player for each local racer. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class SessionManager;

// A local player who races: the key of the player's settings slot and the name.
struct LocalRacer {
    uint32_t playerKey = 0;
    std::u16string name;
};

// Hosts a session of eight places on this machine with one player per racer, in order, whose
// records carry the racers' keys; false, with nothing changed, when a session runs already.
bool HostOfflineSession(SessionManager& manager, const std::vector<LocalRacer>& racers);
