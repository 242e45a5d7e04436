/*
 * Drives the Lua bindings of the campaign manager, unlock manager, game content and playlist
 * against a test campaign world. Each fixture creates a script system and a Lua state, binds the
 * four classes and builds the content tables. Each test then runs Lua and checks either a global
 * it set or the changes left in the world. Call runs a global Lua function with no arguments and
 * returns its single result as text.
 */
#include "engine/platform/string_hash.h"
#include "game/app/game_content_script.h"
#include "game/app/game_content_system.h"
#include "game/frontend/campaign_manager_script.h"
#include "game/frontend/campaign_test_support.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/unlock_manager_script.h"
#include "game/states/frontend/playlist_class.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CampaignScripts : public ::testing::Test {
protected:
    // Runs once for the whole suite, before any fixture binds a class.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void SetUp() override
    {
        system = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        ASSERT_NE(system, nullptr);
        L = system->CreateState(1);
        ASSERT_NE(L, nullptr);
        ASSERT_TRUE(campaignScript.Bind(L));
        ASSERT_TRUE(unlockScript.Bind(L));
        ASSERT_TRUE(contentScript.Bind(L));
        ASSERT_TRUE(playlistScript.Bind(L));
        content = GameContentSystem::Create(StringHash(GameContentSystem::kName));
        content->BuildContentTables();
    }
    void TearDown() override
    {
        delete GameContentSystem::Instance();
        delete system;
    }
    std::string Call(const char* function)
    {
        lua_getglobal(L, function);
        // On a Lua error the message left on the stack becomes a test failure, and the empty
        // result makes the caller's comparison fail too.
        if (lua_pcall(L, 0, 1, 0) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_settop(L, 0);
            return "";
        }
        const char* text = lua_tostring(L, -1);
        // lua_tostring gives null for anything but a string or a number, which then reads "nil".
        std::string result = text != nullptr ? text : "nil";
        // Emptying the stack after every call keeps results from piling up between calls.
        lua_settop(L, 0);
        return result;
    }

    // Declared first, the world is constructed before the script objects and destroyed after them.
    campaign_test::World world;
    ScriptSystem* system = nullptr;
    lua_State* L = nullptr;
    GameContentSystem* content = nullptr;
    CampaignManagerScript campaignScript;
    UnlockManagerScript unlockScript;
    GameContentScript contentScript;
    PlaylistClass playlistScript;
};

TEST_F(CampaignScripts, TheTestScriptDrivesTheFourBindings)
{
    campaign_test::AddStage(world.campaign.campaign, 2, {{2}, {3}, {4, 2}});
    // The expected text below reads this retitled second event back as S_SECOND.
    world.campaign.campaign.Stages[0]->Events[1]->Title = "S_SECOND";
    ASSERT_EQ(luaL_dofile(L, BRISOLT_SOURCE_DIR "/data/ui/test/campaigntest.lua"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(Call("campaignTest"), "1 2 S_SECOND 3 S_TIMETRIAL true false 0 Belgium/Nascar 8/2");
    // The script also moves the campaign's event index to 1.
    EXPECT_EQ(world.campaign.eventIndex, 1);
}

TEST_F(CampaignScripts, IndicesOutsideTheListsAnswerTheLastEntryOrNothing)
{
    // With no stages yet the getters answer 0, an empty id, -1 and an empty unlock, and
    // setEventIndex(4) has no event to start.
    ASSERT_EQ(luaL_dostring(L, "a = CampaignManager.getEventCount(3) .. '|' .. CampaignManager.getEventId(0, 0) .. '|' ..\n"
                               "  CampaignManager.getRaceMode(0, 0) .. '|' .. UnlockManager.getCurrentRaceUnlock(0)\n"
                               "CampaignManager.setEventIndex(4)"),
              0);
    lua_getglobal(L, "a");
    EXPECT_STREQ(lua_tostring(L, -1), "0||-1|");
    lua_settop(L, 0);
    EXPECT_TRUE(world.Playlist().Data.races.empty()) << "no event to start";

    // Once a stage exists, indices past either end fall back to the last entry, so event (-1, 7)
    // answers the last event's id "LAST".
    campaign_test::AddStage(world.campaign.campaign, 2, {{5}});
    world.campaign.campaign.Stages[0]->Events[1]->ID = "LAST";
    world.unlocks.Unlock(33);
    world.unlocks.Unlock(34);
    ASSERT_EQ(luaL_dostring(L, "b = CampaignManager.getEventId(-1, 7) .. '|' .. CampaignManager.getLapsNr(9, 9) .. '|' ..\n"
                               "  UnlockManager.getCurrentRaceUnlock(5) .. '|' .. tostring(UnlockManager.isNewUnlock('Stonelake'))"),
              0);
    lua_getglobal(L, "b");
    EXPECT_STREQ(lua_tostring(L, -1), "LAST|3|Stonelake|true");
}

TEST_F(CampaignScripts, WithoutAProfileShowAchievementsRaisesTheOfflineError)
{
    // The popup is hidden before and after, so the shared popup manager carries no error into or
    // out of this test.
    ErrorPopupManager::GetInstance().HideError();
    // Profile -1 leaves no current profile.
    world.profiles.SetCurrentProfile(-1);
    ASSERT_EQ(luaL_dostring(L, "UnlockManager.ShowAchievements()"), 0);
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), UnlockManagerScript::kOfflineError);
    ErrorPopupManager::GetInstance().HideError();
}

}  // namespace
