#include "game/session/game/match_search_results.h"

#include "game/session/game_session_manager.h"

#include <algorithm>
#include <utility>

void TakeMatchSearchResults(GameSessionManager& manager, const std::vector<MatchSearchResult>& results)
{
    manager.searchResults.clear();
    for (const MatchSearchResult& found : results) {
        SessionResult result;
        result.id = static_cast<uint32_t>(manager.searchResults.size());
        for (int32_t i = 0; i < found.name.Length(); ++i)
            result.name.push_back(static_cast<char>(found.name[i]));
        result.currentPlayers = static_cast<uint32_t>(std::max(found.members, 0));
        result.maxPlayers = static_cast<uint32_t>(std::max(found.members + found.freeSlots, 0));
        manager.searchResults.push_back(std::move(result));
    }
}
