// The music that the sample menus (data/ui/uimenu) ask for through their MusicManager object: the
// preview of the current race's track on the pages where a race is chosen, again as that track
// changes, and the frontend music once the player has left them. The object is replaced by one
// that writes down each request with the race's track at that moment.

#include "engine/online/profile_system.h"
#include "game/frontend/unlock_manager.h"
#include "game/frontend/unlock_table.h"
#include "game/frontend/user_save_data.h"
#include "game/states/frontend/sample_pages_test_env.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

// A step of a walk through the menus: what the page functions do, the page (or popup) then shown
// and the music that the menus asked for meanwhile.
struct MusicStep {
    const char* chunk;
    const char* page;
    const char* asked;
};

constexpr const char* kMusicRecorder = R"(
musicAsked = ""
MusicManager = {
    requestPlayCurrentPreviewMusic = function()
        musicAsked = musicAsked .. "preview " .. Playlist.getTrackIndex(Playlist.getCurrentPlaylistIndex()) .. ";"
    end,
    requestPlayFrontendMusic = function() musicAsked = musicAsked .. "frontend;" end,
}
)";

class MenuMusicTest : public SamplePagesTestEnv {
protected:
    void SetUp() override
    {
        SamplePagesTestEnv::SetUp();
        AddContentAndOnePlayer()->Slots[0].controller = 0;
        profiles = std::make_unique<cProfileSystem_Win32>();
        profiles->MarkMemberOwned();
        auto* profile = new cPlayerProfile();
        profiles->AddProfile(profile);
        profile->GetOrCreate<ZNTUserSaveData>();
        profiles->SetCurrentProfile(0);
        unlocks = std::make_unique<cUnlockManager>();
        unlocks->MarkMemberOwned();
        unlocks->Unlock(unlock::IndexOf("Longbeach"));
        menus = std::make_unique<FrontendUpdateSubState>(idle);
        tick = std::make_unique<FrontendUpdateStep>(*menus);
        Run(kMusicRecorder);
    }
    void TearDown() override
    {
        tick.reset();
        menus.reset();
        unlocks.reset();
        profiles.reset();
        SamplePagesTestEnv::TearDown();
    }

    void Run(const std::string& chunk)
    {
        lua_State* L = ScriptSystem::Instance()->GetState(StringHash(FrontendUpdateSubState::kLuaState));
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // Runs the Lua chunk (page functions, as the pad's presses call them), then three frames of
    // the menus; the requests they made since the last call.
    std::string Asked(const std::string& chunk)
    {
        Run(chunk);
        for (int frame = 0; frame < 3; ++frame)
            tick->Execute();
        lua_State* L = ScriptSystem::Instance()->GetState(StringHash(FrontendUpdateSubState::kLuaState));
        lua_getglobal(L, "musicAsked");
        std::string asked = lua_tostring(L, -1);
        lua_settop(L, 0);
        Run("musicAsked = ''");
        return asked;
    }

    void Walk(std::initializer_list<MusicStep> steps)
    {
        for (const MusicStep& step : steps) {
            EXPECT_EQ(Asked(step.chunk), step.asked) << step.chunk;
            const UserInterfaceSystem& ui = menus->Ui();
            EXPECT_EQ(ui.popupActive ? ui.popupPageId : ui.GetCurrentPageId(), StringHash(step.page))
                << step.chunk << " shows " << step.page;
        }
    }

    std::unique_ptr<cProfileSystem_Win32> profiles;
    std::unique_ptr<cUnlockManager> unlocks;
    const TaskList idle{};
    std::unique_ptr<FrontendUpdateSubState> menus;
    std::unique_ptr<FrontendUpdateStep> tick;
};

TEST_F(MenuMusicTest, TheTrackSelectionPreviewsTheRacesTrackUntilThePlayerGoesBack)
{
    Walk({
        {"openFreePlaySetup()", "FREEPLAY_SETUP", ""},
        {"freePlayStartPressed()", "TRACK_SELECT", "preview 0;"},
        {"", "TRACK_SELECT", ""},
        {"onTrackChosen(2)", "TRACK_SELECT", ""},   // locked: the race keeps its track
        {"onTrackChosen(1)", "TRACK_POPUP_PAGE", "preview 1;"},
        {"closePopup() UserInterfaceSystem.changeToPage('CAR_SELECT')", "CAR_SELECT", ""},
        {"UserInterfaceSystem.backToPreviousPage()", "TRACK_SELECT", ""},
        {"UserInterfaceSystem.backToPreviousPage()", "FREEPLAY_SETUP", "frontend;"},
        {"", "FREEPLAY_SETUP", ""},
        {"freePlayStartPressed()", "TRACK_SELECT", "preview 1;"},
    });
}

TEST_F(MenuMusicTest, ThePlaylistGridPreviewsTheCurrentRacesTrackAsItChanges)
{
    Walk({
        {"onMultiplayerPlay()", "PLAYLIST_PAGE", "preview 0;"},
        {"onPlaylistSetting(1)", "PLAYLIST_PAGE", ""},   // the laps
        {"onPlaylistSetting(0)", "MULTI_TRACK_POPUP_PAGE", "preview 1;"},
        {"closePopup()", "PLAYLIST_PAGE", ""},
        {"UserInterfaceSystem.changeToPage('MULTI_CAR_SELECT')", "MULTI_CAR_SELECT", ""},
        {"UserInterfaceSystem.backToPreviousPage()", "PLAYLIST_PAGE", ""},
        {"onPlaylistSetting(0) closePopup()", "PLAYLIST_PAGE", "preview 0;"},
        {"UserInterfaceSystem.changeToPage('MAIN_MENU_PAGE')", "MAIN_MENU_PAGE", "frontend;"},
    });
}

TEST_F(MenuMusicTest, PagesAwayFromARaceChoiceAskForNoMusic)
{
    EXPECT_EQ(Asked("UserInterfaceSystem.changeToPage('OPTIONS_PAGE')"), "");
    EXPECT_EQ(Asked("UserInterfaceSystem.changeToPage('CAR_SELECT')"), "") << "reached from the championship page";
    EXPECT_EQ(Asked("UserInterfaceSystem.backToPreviousPage()"), "");
}

}  // namespace
