/*
 * Tests TakeMatchSearchResults on hand-built lobbies. One test checks names, member counts and
 * limits. The other checks that a lobby's first race survives the trip through LobbyContextsOf
 * only when all four contexts are present.
 */
#include "game/session/game/match_search_results.h"

#include "game/session/game_session_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchSearchResults, ListNameMembersAndLimit)
{
    GameSessionManager manager;
    // The three stale results must be replaced, not added to, leaving two.
    manager.searchResults.resize(3);
    MatchSearchResult ann;
    ann.name = cStringW(u"Ann's game");
    ann.members = 2;
    ann.freeSlots = 2;
    MatchSearchResult full;
    full.name = cStringW(u"\u00e9t\u00e9");     // bytes of UTF-8 text, one a character
    full.members = 4;
    full.freeSlots = 0;
    TakeMatchSearchResults(manager, {ann, full});
    ASSERT_EQ(manager.searchResults.size(), 2u);
    EXPECT_EQ(manager.searchResults[0].name, "Ann's game");
    EXPECT_EQ(manager.searchResults[0].currentPlayers, 2u);
    EXPECT_EQ(manager.searchResults[0].maxPlayers, 4u);
    EXPECT_EQ(manager.searchResults[1].id, 1u);
    // Each U+00E9 keeps only its low byte, 0xE9.
    EXPECT_EQ(manager.searchResults[1].name, "\xe9t\xe9");
    // A full lobby of 4 members and 0 free slots still has a limit of 4.
    EXPECT_EQ(manager.searchResults[1].maxPlayers, 4u);
}

TEST(MatchSearchResults, ShowTheFirstRaceThatTheLobbyCarries)
{
    PlaylistData hosted;
    RaceSettings elimination;
    elimination.raceMode = kRaceModeElimination;
    elimination.trackIndex = 1;
    elimination.carClass = 2;
    elimination.lapCount = 3;
    hosted.races.push_back({elimination, "track_b"});
    // This second race must not show up, since only the first race is carried.
    hosted.races.push_back({RaceSettings{}, "track_a"});
    MatchSearchResult described;
    described.contexts = LobbyContextsOf(hosted);
    MatchSearchResult partial = described;
    // Dropping only the last context, the laps, is enough to lose the race.
    partial.contexts.pop_back();
    EXPECT_TRUE(LobbyContextsOf(PlaylistData{}).empty());

    GameSessionManager manager;
    TakeMatchSearchResults(manager, {described, partial, MatchSearchResult{}});
    ASSERT_EQ(manager.searchResults.size(), 3u);
    const PlaylistData& shown = manager.searchResults[0].playlist;
    ASSERT_EQ(shown.races.size(), 1u);
    EXPECT_EQ(shown.races[0].settings.raceMode, kRaceModeElimination);
    EXPECT_EQ(shown.races[0].settings.carClass, 2u);
    EXPECT_EQ(shown.races[0].settings.lapCount, 3u);
    // trackIndices holds the first race's track index, 1.
    EXPECT_EQ(shown.trackIndices, std::vector<uint32_t>{1});
    // A lobby without all of its race's contexts shows no race.
    EXPECT_TRUE(manager.searchResults[1].playlist.races.empty());
    // A default result carries no contexts, so it shows no race.
    EXPECT_TRUE(manager.searchResults[2].playlist.races.empty());
}

}
