/*
 * Unit tests of GameContentSystem's leaderboard browsing and car-skin counting.
 * GameContentBrowsing creates the content and playlist systems for each test and deletes both
 * afterwards. Its tests set the three board indices directly and check how the system moves them.
 * CarSkins finalizes the class registry once per suite, builds the content tables for each test,
 * and adds skin resources only after a test creates a resource manager.
 */
#include "game/app/game_content_system.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/platform/string_hash.h"
#include "engine/world/texture_changer/texture_changer_resource.h"
#include "game/frontend/playlist_system.h"

#include <string>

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
    // The test treats track 8 as the last track and layout 2 as its last forward layout, so Next
    // wraps to track 0, layout 0, and leaves the class alone.
    Browse(8, 2, 0);
    content.NextLeaderboardLayout();
    ExpectBoard(0, 0, 0, "past the last forward layout of the last track");
    // Layout 3 is expected to be the first reversed layout, so Previous from it on track 0 wraps
    // to track 8, layout 5.
    Browse(0, 3, 0);
    content.PreviousLeaderboardLayout();
    ExpectBoard(8, 5, 0, "before the first reversed layout of the first track");
    Browse(2, 4, 3);
    // Class 3 is the last class: Next wraps to 0 and returns it, and Previous goes back to 3
    // without moving the track or the layout.
    EXPECT_EQ(content.NextLeaderboardClass(), 0);
    content.PreviousLeaderboardClass();
    ExpectBoard(2, 4, 3, "classes only");
}

TEST_F(GameContentBrowsing, TheCurrentRaceChoosesTheBoard)
{
    Browse(1, 1, 1);
    // With an empty playlist there is no race, and the board set by Browse must stay as it is.
    content.SetLeaderboardFromCurrentRace();
    ExpectBoard(1, 1, 1, "no race leaves the board");

    struct Case {
        uint8_t shortLayout, shortcuts, reverse;
        int32_t layout;
    };
    // Each case maps the shortLayout, shortcuts and reverse flags to the expected layout. For
    // example, {0, 0, 1, 3} is a reversed race on the full layout without shortcuts, and it
    // selects layout 3.
    const Case cases[] = {{1, 1, 1, 4}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 0}, {1, 0, 0, 1}};
    PlaylistSystem& playlist = *PlaylistSystem::Instance();
    for (const Case& c : cases) {
        // The playlist is cleared each round so the added race is the only one, and the board must
        // follow it to track 4, class 2.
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

namespace {

// The skin descriptors of the loaded car packs, as resources of the resource manager.
class CarSkins : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    CarSkins() : content(*GameContentSystem::Create(StringHash(GameContentSystem::kName)))
    {
        content.BuildContentTables();
    }
    ~CarSkins() override
    {
        delete resources;
        delete GameContentSystem::Instance();
    }
    void AddSkin(const char* chassis, const char* id)
    {
        auto* skin = new cTextureChangerResource();
        // Skins are named chassis/id, so equal ids on different chassis stay separate resources.
        skin->SetName(cString((std::string(chassis) + "/" + id).c_str()));
        skin->BaseName = cString(chassis);
        skin->TextureID = cString(id);
        resources->AddResource(skin);
    }
    int32_t CarIndex(const char* name) const
    {
        for (std::size_t i = 0; i < content.Cars.size(); ++i) {
            if (content.Cars[i].name == name)
                return int32_t(i);
        }
        return -1;
    }

    // globals is declared before content, so the global object manager exists before the content
    // system is created and is destroyed after the destructor body deletes that system.
    cGlobalObjectManager globals;
    GameContentSystem& content;
    cResourceManager* resources = nullptr;
};

TEST_F(CarSkins, ACarHasTheSkinsLoadedForItsOwnChassis)
{
    EXPECT_EQ(content.CarSkinsTotal(0), 0) << "no resource manager";
    resources = new cResourceManager();
    AddSkin("game/bases/car_lightning_chassis.base", "skin0");
    AddSkin("game/bases/car_lightning_chassis.base", "skin1");
    AddSkin("game/bases/car_python_chassis.base", "skin0");
    EXPECT_EQ(content.CarSkinsTotal(CarIndex("Lightning")), 2) << "looked up in lower case";
    EXPECT_EQ(content.CarSkinsTotal(CarIndex("Python")), 1);
    EXPECT_EQ(content.CarSkinsTotal(CarIndex("Hunter")), 0) << "no chassis of its own";
    // An index past the end is expected to count the skins of the last car.
    EXPECT_EQ(content.CarSkinsTotal(1000), content.CarSkinsTotal(int32_t(content.Cars.size()) - 1)) << "the last car";
}

}  // namespace
