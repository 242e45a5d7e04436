#pragma once
// The lobbies a match-making search found, as the game session manager lists them.

#include "engine/online/match_api_slave.h"
#include "game/frontend/playlist_system.h"

#include <vector>

class GameSessionManager;

// The contexts a hosted lobby carries so that a search can show its first race: the race's mode,
// track index, car class index and laps under the context ids 0 to 3; none without a race.
std::vector<MatchContext> LobbyContextsOf(const PlaylistData& playlist);

// Replaces the manager's search results: per lobby, in order, its name (one byte a character, as
// the lobby holds it), its member count and its member limit (members + free slots), and, when
// the lobby carries the contexts of its first race, a playlist of that race; the id is the
// result's position.
void TakeMatchSearchResults(GameSessionManager& manager, const std::vector<MatchSearchResult>& results);
