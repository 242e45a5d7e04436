#include "game/app/game_content_system.h"

#include "engine/platform/string_hash.h"
#include "game/frontend/playlist_system.h"

#include <gtest/gtest.h>

namespace {

class GameContentBrowsing : public testing::Test {
protected:
    GameContentBrowsing() : content(*GameContentSystem::Create(StringHash(GameContentSystem::kName)))
    {
        PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
    }
    ~GameContentBrowsing() override
    {
        delete PlaylistSystem::Instance();
        delete GameContentSystem::Instance();
    }
    void Browse(int32_t track, int32_t layout, int32_t carClass)
    {
        content.LeaderboardTrackIndex = track;
        content.LeaderboardTimeTrialModeIndex = layout;
        content.LeaderboardClassIndex = carClass;
    }
    void ExpectBoard(int32_t track, int32_t layout, int32_t carClass, const char* what) const
    {
        EXPECT_EQ(content.LeaderboardTrackIndex, track) << what;
        EXPECT_EQ(content.LeaderboardTimeTrialModeIndex, layout) << what;
        EXPECT_EQ(content.LeaderboardClassIndex, carClass) << what;
    }

    GameContentSystem& content;
};

}  // namespace

TEST_F(GameContentBrowsing, LayoutsAndClassesWrapAroundTheTracks)
{
    Browse(8, 2, 0);
    content.NextLeaderboardLayout();
    ExpectBoard(0, 0, 0, "past the last forward layout of the last track");
    Browse(0, 3, 0);
    content.PreviousLeaderboardLayout();
    ExpectBoard(8, 5, 0, "before the first reversed layout of the first track");
    Browse(2, 4, 3);
    EXPECT_EQ(content.NextLeaderboardClass(), 0);
    content.PreviousLeaderboardClass();
    ExpectBoard(2, 4, 3, "classes only");
}

TEST_F(GameContentBrowsing, TheCurrentRaceChoosesTheBoard)
{
    Browse(1, 1, 1);
    content.SetLeaderboardFromCurrentRace();
    ExpectBoard(1, 1, 1, "no race leaves the board");

    struct Case {
        uint8_t shortLayout, shortcuts, reverse;
        int32_t layout;
    };
    const Case cases[] = {{1, 1, 1, 4}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 0}, {1, 0, 0, 1}};
    PlaylistSystem& playlist = *PlaylistSystem::Instance();
    for (const Case& c : cases) {
        playlist.Clear();
        RaceSettings settings;
        settings.shortLayout = c.shortLayout;
        settings.shortcuts = c.shortcuts;
        settings.reverse = c.reverse;
        settings.carClass = 2;
        playlist.AddRace(settings, "track05", 4);
        content.SetLeaderboardFromCurrentRace();
        ExpectBoard(4, c.layout, 2, "a race on track 4 in class 2");
    }
}
