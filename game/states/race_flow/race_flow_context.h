#pragma once
// What the race's runners and steps look up on every pass: the session, the playlist's current
// race and game type, and the requests that leave the race. Main thread only.

#include "engine/platform/string_hash.h"
#include "game/frontend/playlist_game_type.h"
#include "game/ui/game_system.h"

#include <cstdint>
#include <memory>
#include <string>

class PeerSession;

// The race system of class T filed under T::kName; empty when none is.
template <class T>
std::shared_ptr<T> RaceSystem()
{
    return GetGameSystemAs<T>(StringHash(T::kName));
}

// The session manager's current session; empty outside a session.
std::shared_ptr<PeerSession> CurrentRaceSession();
uint32_t PlaylistGameType();
// The players a race holds: the playlist's number of cars when it is 1 to 8 (a time trial alone
// holds one), else its player capacity when that is 1 to 8, else 8.
int32_t PlaylistRacerCount();
// Queues the change to FrontendState (no delay): the race is left.
void LeaveRaceToFrontend();
// A race that ends before it started (its level or a car did not load): its session closes,
// without statistics, so that the next race can host one, and the race is left.
void AbandonRaceToFrontend();
