/*
 * Runs the Lua bindings of GameSessionClass and PlayerSettingsClass inside a "Frontend" script
 * state. SetUp creates that state and the singletons the bindings read (managers, player settings,
 * game content), and TearDown deletes them. Eval wraps an expression in tostring and returns the
 * text; Run executes a statement. Both leave the Lua stack empty. The tests fill the managers
 * directly and compare what the script calls return: search results by index, the players of a
 * hosted session, and the start screen after a boot invite.
 */
#include "game/session/game/game_session_class.h"
#include "game/session/game/player_settings_class.h"

#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/player_slots.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/script_system.h"
#include "game/ui/user_interface_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SessionClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state must exist before the two classes bind into it; the ASSERTs stop the test if
        // either bind fails.
        scripts = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        L = scripts->CreateState(StringHash("Frontend"));
        ASSERT_NE(L, nullptr);
        ASSERT_TRUE(session.Bind(L));
        ASSERT_TRUE(players.Bind(L));
        // TearDown deletes these through their Instance() accessors; only the script system is
        // deleted through the pointer kept here.
        manager = GameSessionManager::Create(1);
        sessions = SessionManager::Create(2);
        settings = PlayerSettingsSystem::Create(3);
        GameContentSystem* content = GameContentSystem::Create(4);
        // Two names of each kind, so an index of 1 in a result reads as "Canyon" or "Class B".
        content->TrackNames = {"Harbour", "Canyon"};
        content->ClassNames = {"Class A", "Class B"};
        content->Cars = {{"Chief", 0}, {"Hunter", 0}};
    }
    void TearDown() override
    {
        delete scripts;
        delete GameSessionManager::Instance();
        delete SessionManager::Instance();
        delete PlayerSettingsSystem::Instance();
        delete GameContentSystem::Instance();
    }

    // The value of a Lua expression, as text.
    std::string Eval(const std::string& expression)
    {
        // tostring turns numbers, booleans and nil into text, so every answer can be compared as a
        // string.
        const std::string code = "return tostring(" + expression + ")";
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        // "?" stands in when the top of the stack is not a string, e.g. after a failed run.
        std::string value = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
        // Emptying the stack keeps each call from seeing the previous one's values.
        lua_settop(L, 0);
        return value;
    }

    void Run(const std::string& code)
    {
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // Each result holds one race: 3 of 8 players, 2 laps, class 1 and track index 1. Only the
    // name, strength and race mode vary.
    void AddResult(const char* name, uint8_t strength, uint32_t mode)
    {
        SessionResult result;
        result.name = name;
        result.maxPlayers = 8;
        result.currentPlayers = 3;
        result.strength = strength;
        RaceSettings race;
        race.raceMode = mode;
        race.lapCount = 2;
        race.carClass = 1;
        result.playlist.races.push_back({race, "track"});
        result.playlist.trackIndices.push_back(1);
        manager->searchResults.push_back(result);
    }

    ScriptSystem* scripts = nullptr;
    lua_State* L = nullptr;
    GameSessionClass session;
    PlayerSettingsClass players;
    GameSessionManager* manager = nullptr;
    SessionManager* sessions = nullptr;
    PlayerSettingsSystem* settings = nullptr;
};

}  // namespace

TEST_F(SessionClasses, SearchResultsByIndex)
{
    // With no results, counts read 0, names read empty, and a join creates no current session.
    EXPECT_EQ(Eval("GameSession.getResultsSize()"), "0");
    EXPECT_EQ(Eval("GameSession.getSessionRaceTotal(3)"), "0");
    EXPECT_EQ(Eval("GameSession.getSessionName(0)"), "");
    Run("GameSession.joinSession(0)");
    EXPECT_EQ(sessions->CurrentSession, nullptr);

    AddResult("first", 30, 0);
    AddResult("second", 67, 3);
    EXPECT_EQ(Eval("GameSession.getResultsSize()"), "2");
    // With two results, both index 2 and index -1 are expected to name the second one.
    EXPECT_EQ(Eval("GameSession.getSessionName(2)"), "second");
    EXPECT_EQ(Eval("GameSession.getSessionName(-1)"), "second");
    // The two stored strengths, 30 and 67, are expected to read back as 0 and 2.
    EXPECT_EQ(Eval("GameSession.getSessionConnectionStrengh(0)"), "0");
    EXPECT_EQ(Eval("GameSession.getSessionConnectionStrengh(1)"), "2");
    EXPECT_EQ(Eval("GameSession.getSessionPlayerNumCurrent(1)"), "3");
    // Mode 3 is expected to read "S_HOTSPOT" and mode 0 "S_STANDARD", even with race index 5 on a
    // one-race playlist.
    EXPECT_EQ(Eval("GameSession.getSessionRaceMode(1, 0)"), "S_HOTSPOT");
    EXPECT_EQ(Eval("GameSession.getSessionRaceMode(0, 5)"), "S_STANDARD");
    EXPECT_EQ(Eval("GameSession.getSessionTrackName(0, 0)"), "Canyon");
    EXPECT_EQ(Eval("GameSession.getSessionRaceClass(0, 0)"), "Class B");
    EXPECT_EQ(Eval("GameSession.getSessionLaps(1, 0)"), "2");

    // Joining an existing result creates a current session and marks the manager as joining.
    Run("GameSession.joinSession(1)");
    ASSERT_NE(sessions->CurrentSession, nullptr);
    EXPECT_TRUE(manager->joining);
}

TEST_F(SessionClasses, PlayersOfTheChosenSession)
{
    // One local player on controller 0, then a hosted session, so the "chosen" session has exactly
    // that player.
    AddPlayerSlot(*settings, 0, 0);
    settings->Slots[0].carName = "Chief";
    ASSERT_TRUE(HostGameSession(*manager));
    EXPECT_EQ(Eval("GameSession.getChosenSessionPlayerNum()"), "1");
    EXPECT_EQ(Eval("GameSession.getChosenSessionPlayerName(0)"), "S_PLAYER_1");
    EXPECT_EQ(Eval("GameSession.getChosenSessionPlayerCarModel(0)"), "Chief");
    EXPECT_EQ(Eval("GameSession.isChosenSessionPlayerLocal(0)"), "true");
    EXPECT_EQ(Eval("GameSession.getChosenSessionPlayerStatus(0)"), "1");
    // Setting a status is expected to return "1", and an out-of-range player also reads status
    // "1", an empty name and not local.
    EXPECT_EQ(Eval("GameSession.setChosenSessionPlayerStatus(0, 2)"), "1");
    EXPECT_EQ(Eval("GameSession.getChosenSessionPlayerStatus(4)"), "1");
    EXPECT_EQ(Eval("GameSession.getChosenSessionPlayerName(4)"), "");
    EXPECT_EQ(Eval("GameSession.isChosenSessionPlayerLocal(4)"), "false");
    EXPECT_EQ(Eval("GameSession.getChosenSessionPlayerHasMicrophone(0)"), "false");

    // A skin or car choice reaches the session's record of the player.
    Run("PlayerSettings.setPlayerSkin(5, 6)");
    EXPECT_EQ(settings->Slots[0].skin, 6);
    // The change is checked in both the settings slot and the host peer's player record, so the
    // two must stay in step.
    EXPECT_EQ(sessions->CurrentSession->GetHostPeer()->players_.at(0)->record->skin, 6);
    Run("PlayerSettings.setPlayerCar(0, 'Hunter')");
    EXPECT_EQ(settings->Slots[0].carName, "Hunter");
    EXPECT_EQ(sessions->CurrentSession->GetHostPeer()->players_.at(0)->record->carName, "Hunter");

    // Joining adds a second slot on controller 3; clear() is expected to leave only the first slot
    // on controller 0.
    Run("PlayerSettings.multiplayerJoinPlayer(3)");
    ASSERT_EQ(settings->Slots.size(), 2u);
    EXPECT_EQ(settings->Slots[1].controller, 3);
    Run("PlayerSettings.clear()");
    ASSERT_EQ(settings->Slots.size(), 1u);
    EXPECT_EQ(settings->Slots[0].controller, 0);
}

TEST_F(SessionClasses, ABootInviteShowsTheMenusStartElement)
{
    Run("GameSession.updateStartScreenForBootInvite()");     // no menus: nothing
    constexpr uint32_t kStartPage = StringHash("START_PAGE");
    auto ui = std::make_shared<UserInterfaceSystem>();
    // One start page with two sprites. Only the one hashed from "startX" is expected to be shown
    // by the call.
    ui->AddPage(kStartPage, true, 0);
    auto other = std::make_shared<UiSpriteItem>();
    other->id = StringHash("startY");
    auto start = std::make_shared<UiSpriteItem>();
    start->id = StringHash("startX");
    ASSERT_TRUE(ui->AddElementToPage(kStartPage, other));
    ASSERT_TRUE(ui->AddElementToPage(kStartPage, start));
    GameSessionClass::SetFrontendUi(ui);
    Run("GameSession.updateStartScreenForBootInvite()");
    EXPECT_TRUE(start->visible);
    EXPECT_FALSE(other->visible);
    // The frontend UI is static, so it is reset to keep this page out of later tests.
    GameSessionClass::SetFrontendUi({});
}
