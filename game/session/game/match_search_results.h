#pragma once
// The lobbies a match-making search found, as the game session manager lists them.

#include "engine/online/match_api_slave.h"

#include <vector>

class GameSessionManager;

// Replaces the manager's search results: per lobby, in order, its name (one byte a character, as
// the lobby holds it), its member count and its member limit (members + free slots); the id is
// the result's position.
void TakeMatchSearchResults(GameSessionManager& manager, const std::vector<MatchSearchResult>& results);
