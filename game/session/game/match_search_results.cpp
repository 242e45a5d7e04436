/*
 * Converts between a playlist's first race and the match contexts a lobby carries, and fills
 * GameSessionManager's search results from match-making results. LobbyContextsOf writes four race
 * settings under context ids equal to the LobbyContext values. PlaylistOfContexts reads them back
 * by the same ids, so both depend on the enum's order.
 */
#include "game/session/game/match_search_results.h"

#include "game/session/game_session_manager.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The values 0 to 3 are the context ids; kContextCount, 4, sizes the value array.
enum LobbyContext : uint32_t { kRaceMode, kTrackIndex, kCarClass, kLaps, kContextCount };

std::optional<uint32_t> ContextValue(const std::vector<MatchContext>& contexts, uint32_t id)
{
    for (const MatchContext& context : contexts) {
        // The first context with the id wins; later duplicates are ignored.
        if (context.contextId == id)
            return context.value;
    }
    return std::nullopt;
}

// The first race that the lobby's contexts describe, as a playlist; empty when one is missing.
PlaylistData PlaylistOfContexts(const std::vector<MatchContext>& contexts)
{
    uint32_t values[kContextCount];
    for (uint32_t id = 0; id < kContextCount; ++id) {
        const std::optional<uint32_t> value = ContextValue(contexts, id);
        // One missing id gives an empty playlist, even when the other ids are present.
        if (!value)
            return {};
        values[id] = *value;
    }
    PlaylistRace race;
    race.settings.raceMode = values[kRaceMode];
    race.settings.trackIndex = values[kTrackIndex];
    race.settings.carClass = values[kCarClass];
    race.settings.lapCount = values[kLaps];
    PlaylistData playlist;
    playlist.races.push_back(std::move(race));
    playlist.trackIndices.push_back(values[kTrackIndex]);
    return playlist;
}

}  // namespace

std::vector<MatchContext> LobbyContextsOf(const PlaylistData& playlist)
{
    // An empty playlist carries no contexts, so a search shows no race for it.
    if (playlist.races.empty())
        return {};
    const RaceSettings& race = playlist.races.front().settings;
    return {{kRaceMode, race.raceMode}, {kTrackIndex, race.trackIndex}, {kCarClass, race.carClass}, {kLaps, race.lapCount}};
}

void TakeMatchSearchResults(GameSessionManager& manager, const std::vector<MatchSearchResult>& results)
{
    manager.searchResults.clear();
    for (const MatchSearchResult& found : results) {
        SessionResult result;
        // The list was cleared first, so ids count positions from 0.
        result.id = static_cast<uint32_t>(manager.searchResults.size());
        for (int32_t i = 0; i < found.name.Length(); ++i)
            result.name.push_back(static_cast<char>(found.name[i]));
        result.currentPlayers = static_cast<uint32_t>(std::max(found.members, 0));
        // Negative sums clamp to 0: 2 members plus 2 free slots give 4, while -1 plus 0 gives 0.
        result.maxPlayers = static_cast<uint32_t>(std::max(found.members + found.freeSlots, 0));
        result.playlist = PlaylistOfContexts(found.contexts);
        manager.searchResults.push_back(std::move(result));
    }
}
