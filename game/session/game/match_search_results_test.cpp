#include "game/session/game/match_search_results.h"

#include "game/session/game_session_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchSearchResults, ListNameMembersAndLimit)
{
    GameSessionManager manager;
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
    EXPECT_EQ(manager.searchResults[1].name, "\xe9t\xe9");
    EXPECT_EQ(manager.searchResults[1].maxPlayers, 4u);
}

}
