/*
 * Tests the quick-match builder, the standings order and the free-play set-up's Store and Restore
 * against fixed lists of four class names and nine track names. The quick-match test reseeds the
 * standard random generator for each seed, so each case builds a repeatable playlist and is
 * checked race by race. The standings test sorts hand-made players with StandingsBefore. The
 * free-play test stores one playlist's first race and AI level, then restores them into a second
 * playlist, including indices past the ends of the name lists.
 */
#include "game/frontend/free_play_setup.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/quick_match.h"
#include "host/win32/standard_rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The list is indexed by carClass, since each race's name is expected to equal kClasses[carClass].
const std::vector<std::string> kClasses = {"Class1", "Class2", "Class3", "Class4"};
// There are nine names, but quick-match races are expected to use only the first eight (trackIndex
// at most 7).
const std::vector<std::string> kTracks = {"Bahrain", "Longbeach", "Belgium", "Stonelake", "Monaco",
                                          "Japan",   "Brazil",    "Alps",    "Nascar"};

TEST(QuickMatch, ThreeToTenStandardFiveLapRacesOfTheFirstClassesAndTracks)
{
    PlaylistSystem playlist;
    // The flag is set beforehand so that each built playlist shows the builder cleared it.
    playlist.isCampaignEvent = true;
    for (uint32_t seed : {1u, 2u, 7u, 42u, 1234u, 99999u}) {
        SeedStandardRand(seed);
        BuildQuickMatchPlaylist(playlist, kClasses, kTracks);
        EXPECT_FALSE(playlist.isCampaignEvent);
        // The value 2 is kGameTypeOnline; the streamed text only labels a failure.
        EXPECT_EQ(playlist.Data.valueA, 2u) << "ONLINE";
        EXPECT_EQ(playlist.Data.valueB, 8u);
        EXPECT_EQ(playlist.Data.valueC, 8u);
        // The size checks are ASSERTs, so a bad count stops the test before the loop below indexes
        // races and trackIndices by it.
        ASSERT_GE(playlist.Data.races.size(), 3u) << seed;
        ASSERT_LE(playlist.Data.races.size(), 10u) << seed;
        ASSERT_EQ(playlist.Data.trackIndices.size(), playlist.Data.races.size());
        for (std::size_t i = 0; i < playlist.Data.races.size(); ++i) {
            const PlaylistRace& race = playlist.Data.races[i];
            EXPECT_EQ(race.settings.raceMode, kRaceModeStandard);
            EXPECT_EQ(race.settings.lapCount, 5u);
            EXPECT_LE(race.settings.carClass, 3u);
            EXPECT_EQ(race.settings.name, kClasses[race.settings.carClass]);
            EXPECT_LE(race.settings.trackIndex, 7u);
            EXPECT_EQ(race.trackName, kTracks[race.settings.trackIndex]);
            EXPECT_EQ(playlist.Data.trackIndices[i], race.settings.trackIndex);
            EXPECT_EQ(race.settings.reverse, 0);
            EXPECT_EQ(race.settings.shortLayout, 0);
            EXPECT_EQ(race.settings.shortcuts, 1);
            EXPECT_EQ(race.settings.barrels, 1);
        }
    }
}

TEST(QuickMatch, ShortContentListsGiveTheirLastEntries)
{
    PlaylistSystem playlist;
    SeedStandardRand(5);
    // With one class and no tracks, each race is expected to take "Only" and an empty track name.
    BuildQuickMatchPlaylist(playlist, {"Only"}, {});
    for (const PlaylistRace& race : playlist.Data.races) {
        EXPECT_EQ(race.settings.name, "Only");
        EXPECT_EQ(race.trackName, "");
    }
}

TEST(Standings, OrderedByPointsTimesTenPlusSecondaryAsUnsigned)
{
    const struct {
        int32_t points;
        int32_t secondary;
        // The key field only identifies each player in the sorted order.
        uint32_t key;
    } players[] = {
        {10, 5, 1},
        {10, 9, 2},
        {11, 0, 3},
        {0, -1, 4},                 // the greatest unsigned key
        {429496730, 0, 5},          // x 10 wraps to 4: near the end
        {0, 0, 6},
    };
    std::vector<PlaylistPlayer> standings;
    for (const auto& p : players) {
        PlaylistPlayer player;
        player.championshipPoints = p.points;
        player.startValue = p.secondary;
        player.playerKey = p.key;
        standings.push_back(player);
    }
    // stable_sort would keep input order on equal keys, but no two keys here tie.
    std::stable_sort(standings.begin(), standings.end(), StandingsBefore);
    std::vector<uint32_t> order;
    for (const PlaylistPlayer& player : standings)
        order.push_back(player.playerKey);
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 3, 2, 1, 5, 6}));
}

TEST(FreePlaySetup, StoreAndRestoreCarryTheFirstRaceAndTheAiLevel)
{
    PlaylistSystem playlist;
    cFreePlaySetup setup;
    // Store fails on a playlist with no races, and Laps still reads 3 afterwards.
    EXPECT_FALSE(setup.Store(playlist)) << "no race";
    EXPECT_EQ(setup.Laps, 3);
    RaceSettings settings;
    settings.carClass = 2;
    settings.raceMode = kRaceModeElimination;
    settings.reverse = 1;
    settings.shortcuts = 1;
    settings.lapCount = 7;
    playlist.AddRace(settings, "Stonelake", 3);
    // A new playlist's value D is 2, so setting 0 here lets the restore check show that the AI
    // level came from the set-up.
    playlist.Data.valueD = 0;
    ASSERT_TRUE(setup.Store(playlist));
    EXPECT_EQ(setup.RaceClass, 2);
    // kRaceModeElimination is expected to be stored as 1.
    EXPECT_EQ(setup.RaceMode, 1);
    EXPECT_EQ(setup.TrackIndex, 3);
    EXPECT_TRUE(setup.Reverse && setup.Shortcuts && !setup.Short);
    EXPECT_EQ(setup.Laps, 7);
    EXPECT_EQ(setup.AILevel, 0);

    PlaylistSystem other;
    // The target gets a default race, which Restore overwrites with the stored settings.
    other.AddRace(RaceSettings{}, "Bahrain", 0);
    setup.Restore(other, kClasses, kTracks);
    const PlaylistRace& race = other.Data.races[0];
    EXPECT_EQ(race.settings.carClass, 2u);
    EXPECT_EQ(race.settings.name, "Class3");
    EXPECT_EQ(race.trackName, "Stonelake");
    EXPECT_EQ(other.Data.trackIndices[0], 3u);
    EXPECT_EQ(race.settings.lapCount, 7u);
    EXPECT_EQ(race.settings.reverse, 1);
    EXPECT_EQ(other.Data.valueD, 0u);

    // Class 9 and track 40 are past the four classes and nine tracks, so Restore is expected to
    // use the last name of each list.
    setup.RaceClass = 9;
    setup.TrackIndex = 40;
    setup.Restore(other, kClasses, kTracks);
    EXPECT_EQ(other.Data.races[0].settings.name, "Class4") << "past the end: the last name";
    EXPECT_EQ(other.Data.races[0].trackName, "Nascar");
}

}  // namespace
