/*
 * Drives UiControlManager through scripted menus. The fixture creates the script, game and
 * player-settings systems with one player slot on controller 0, loads Lua pages whose event
 * handlers log into the global "calls", and then builds the manager, which gives every controller
 * the navigation context. Tick presses actions by setting input values, runs one Update, then
 * zeroes and clears every control, so each press lasts a single tick. Calls and SoundsPlayed
 * report only what happened since their previous call, so tests call them before acting to throw
 * away earlier output. Table-driven tests stream a reason string into each failure.
 */
#include "engine/core/messages/message_server.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/frontend/campaign_test_support.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/states/game_session_change.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/page_scripts.h"
#include "game/states/frontend/playlist_class.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every Lua event of the menus appends "name args;" to the global "calls"; the pages the lead
// controller's buttons know, and "MENU"; "CAR_SELECT" holds a vertical list of two buttons whose
// presses append "press i;".
constexpr const char* kMenus = R"(
calls = ""
for _, name in ipairs({"playerJoined", "playerLeft", "backPageClear", "backPageClearFinished",
        "freePlayStartPressed", "joinPlayer1", "displayMultiplayerCarSelect", "startHost",
        "toggleTrackReverse", "activateRaceInfoPopupPage", "showChampionshipAISetup",
        "switchLeaderboardGlobal", "switchTimeLeaderboardGlobal", "setCarSelectPlayerIndex",
        "showTutorial", "showCredits"}) do
    _G[name] = function(...)
        local text = name
        for _, value in ipairs({...}) do text = text .. " " .. tostring(value) end
        calls = calls .. text .. ";"
    end
end
function onPress(i) calls = calls .. "press " .. i .. ";" end
for _, page in ipairs({"MENU", "FREEPLAY_SETUP", "CHAMPIONSHIP_SELECT", "LOBBY_PAGE", "PLAYLIST_PAGE",
        "MULTI_CAR_SELECT", "TRACK_SELECT", "SEARCH_PAGE", "DRIVERSCORE_PAGE", "TIME_LEADERBOARD_PAGE",
        "CAREEREND_PAGE"}) do
    UserInterfaceSystem.addPage(page, false, "DEFAULT")
end
UserInterfaceSystem.addPage("CAR_SELECT", false, "cars")
for i = 1, 2 do
    UiSprite.createButton("car" .. i, UiSprite.createParams("", 0.5, 0.8 - 0.1 * i, 0), true, "Frontend")
    UserInterfaceSystem.addUiSpriteButton("CAR_SELECT", UiSprite.addFunctionToButtonIndex("onPress", i - 1))
end
UiHighlightGroup.create("cars", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
for i = 1, 2 do UiHighlightGroup.addButtonToGroup("car" .. i) end
UserInterfaceSystem.addUiHighlightGroup("CAR_SELECT", UiHighlightGroup.initialise())
UserInterfaceSystem.changeToPage("MENU")
)";

// A keyboard feeds both of its actions.
constexpr const char* kReturn = "ACCEPT ACCEPT_RETURN";
constexpr const char* kSpace = "ACCEPT_SPACE SQUARE";

class MenuInputTest : public ::testing::Test {
protected:
    // The class hierarchy is finalised once for the whole suite, before any test creates a system.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        for (cObject* object : std::initializer_list<cObject*>{&messages, &application})
            object->MarkMemberOwned();
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        game = GameSystem::Create(StringHash(GameSystem::kName));
        game->Controllers()->RemoveAllContexts();
        players = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        // Only the lead controller 0 starts as a player with join kind 0, which is why the join
        // steps begin from "0:0 ".
        players->Slots.assign(1, PlayerSlot{});
        players->Slots[0].controller = 0;
        pages = std::make_unique<PageScripts>(StringHash("Frontend"));
        // The classes must be bound before kMenus runs, since the script calls UiSprite,
        // UiHighlightGroup and UserInterfaceSystem.
        pages->Classes().AddByName({"UiHighlightGroup", "UiSprite", "UserInterfaceSystem", "UiControlManager"},
                                   pages->Ui(), BindFrontendClass);
        Run(kMenus);
        // The manager is built after the pages exist, because it takes pages->Ui(). Its
        // construction is what gives the controllers their contexts.
        controls = std::make_unique<UiControlManager>(pages->Ui());
        // One race gives the car selection and the track-select toggle a current race to read and
        // change.
        world.Playlist().Data.races.emplace_back();
    }
    void TearDown() override
    {
        // The manager goes before the pages it was built from.
        controls.reset();
        pages.reset();
        // Contexts are removed so the next test's manager builds fresh ones, because
        // BuildNavigationContext skips any controller that still has one.
        game->Controllers()->RemoveAllContexts();
        delete PlayerSettingsSystem::Instance();
        delete GameSystem::Instance();
        delete ScriptSystem::Instance();
    }

    void Run(const char* chunk)
    {
        lua_State* L = pages->LuaState();
        // If loading fails, the call is skipped by short-circuit, and either failure leaves its
        // message on top of the stack for the assertion text.
        ASSERT_EQ(luaL_loadstring(L, chunk) || lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    }
    std::shared_ptr<InputContext> Context(int32_t slot) const
    {
        return game->Controllers()->FindContext(slot, input_name::kNavigationControl);
    }
    // One update with the actions (space-separated) of each controller freshly pressed; then
    // every control lets go, as the next device update would see it.
    void Tick(std::vector<std::pair<int32_t, std::string>> presses = {})
    {
        for (const auto& [slot, actions] : presses) {
            size_t begin = 0;
            while (begin < actions.size()) {
                // find returns npos after the last word, and min clamps it to the length. For
                // "BACK START", the first pass takes "BACK" (0..4), begin becomes 5, and the
                // second pass takes "START".
                const size_t end = std::min(actions.find(' ', begin), actions.size());
                Context(slot)->SetInputValue(StringHash(actions.substr(begin, end - begin).c_str()), 1.0f);
                begin = end + 1;
            }
        }
        controls->Update();
        // Every menu controller's inputs are released and their changed flags cleared, so the next
        // Tick sees a press only if it is given again.
        for (int32_t slot = 0; slot < UiControlManager::kMenuControllers; ++slot) {
            for (const InputContext::Action& action : Context(slot)->InputActions()) {
                action.control->SetValue(0.0f);
                action.control->ClearChanged();
            }
        }
    }
    // The events raised since the last call.
    std::string Calls()
    {
        lua_State* L = pages->LuaState();
        lua_getglobal(L, "calls");
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        // The log is emptied so the next call returns only newer events.
        Run("calls = ''");
        return text;
    }
    void ShowPages(const std::vector<const char*>& history)
    {
        // Pages are shown in order, so the last one is on top and the earlier ones are where BACK
        // leads.
        for (const char* page : history)
            pages->Ui().changeToPage(StringHash(page));
    }
    std::string Kinds() const
    {
        std::string text;
        // Each slot adds "controller:joinKind ". For example, the lead plus a RETURN player on
        // controller 1 reads "0:0 1:1 ".
        for (const PlayerSlot& slot : players->Slots)
            text += std::to_string(slot.controller) + ":" + std::to_string(slot.joinKind) + " ";
        return text;
    }
    // The UI sounds played since the last call, by number.
    std::string SoundsPlayed()
    {
        std::string text;
        // soundCounts holds each sound's play count as last seen. Every play since then appends
        // the sound's index once, so a count going from 2 to 3 for sound 9 appends "9;".
        for (int32_t i = 0; i < cUISounds::kSoundCount; ++i) {
            const int32_t count = application.UISounds().Sound(i).PlayCount();
            for (int32_t n = soundCounts[size_t(i)]; n < count; ++n)
                text += std::to_string(i) + ";";
            soundCounts[size_t(i)] = count;
        }
        return text;
    }
    float RumbleLow(int32_t slot) const
    {
        for (const InputContext::Action& action : Context(slot)->OutputActions()) {
            if (action.id == input_name::kRumbleLow)
                return action.control->GetValue();
        }
        // A -1 result tells a missing rumble output apart from a rumble of 0.
        return -1.0f;
    }

    cMessageServer messages;
    cPRGame application;
    campaign_test::World world;
    GameSystem* game = nullptr;
    PlayerSettingsSystem* players = nullptr;
    std::unique_ptr<PageScripts> pages;
    std::unique_ptr<UiControlManager> controls;
    // The counts start at zero, so the first SoundsPlayed reports every play so far.
    std::array<int32_t, cUISounds::kSoundCount> soundCounts{};
};

TEST_F(MenuInputTest, EveryControllerGetsTheMenusContextOnceWithTheKeyboardsTwoAcceptKeys)
{
    // Every controller slot, not just the players', gets the context, with its two rumble outputs.
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
        ASSERT_NE(Context(slot), nullptr) << slot;
        EXPECT_EQ(Context(slot)->OutputActions().size(), 2u);
    }
    const std::shared_ptr<InputContext> first = Context(0);
    UiControlManager again(pages->Ui());
    EXPECT_EQ(Context(0), first) << "a controller that has the context keeps it";
}

// The steps run in order, each starting from the slots the previous one left. The number in
// playerJoined and playerLeft is the slot's position, not the controller: controller 3 joining as
// the third slot raises "playerJoined 2".
TEST_F(MenuInputTest, ControllersJoinAndLeaveTheSetUpPagesByTheirKeys)
{
    ShowPages({"FREEPLAY_SETUP"});
    const struct {
        std::vector<std::pair<int32_t, std::string>> presses;
        const char* calls;
        const char* kinds;
        const char* why;
    } steps[] = {
        {{{1, kReturn}}, "playerJoined 1;", "0:0 1:1 ", "RETURN joins one player of kind 1, not two"},
        {{{1, kReturn}, {2, kReturn}}, "playerLeft 1;", "0:0 ", "RETURN again leaves; its press adds nobody else"},
        {{{1, kReturn}}, "playerJoined 1;", "0:0 1:1 ", "the keyboard's RETURN player again"},
        {{{2, kReturn}}, "", "0:0 1:1 ", "a second RETURN player is refused"},
        {{{2, kSpace}}, "playerJoined 2;", "0:0 1:1 2:2 ", "SPACE joins a player of kind 2"},
        {{{3, kSpace}}, "", "0:0 1:1 2:2 ", "a second SPACE player is refused"},
        {{{2, kSpace}, {3, kSpace}}, "playerLeft 2;", "0:0 1:1 ", "SPACE leaves; its press adds nobody else"},
        {{{3, "ACCEPT"}}, "playerJoined 2;", "0:0 1:1 3:0 ", "a pad's ACCEPT joins with kind 0"},
        {{{1, "ACCEPT"}}, "", "0:0 1:1 3:0 ", "ACCEPT alone does not remove a RETURN player"},
        {{{3, "ACCEPT"}}, "playerLeft 2;", "0:0 1:1 ", "a pad's ACCEPT leaves"},
        {{{0, kReturn}}, "", "0:0 1:1 ", "the lead controller never joins or leaves"},
    };
    for (const auto& step : steps) {
        Tick(step.presses);
        EXPECT_EQ(Calls(), step.calls) << step.why;
        EXPECT_EQ(Kinds(), step.kinds) << step.why;
    }
    // On a page that is not a set-up page, the same ACCEPT that joined before adds nobody.
    pages->Ui().changeToPage(StringHash("MENU"));
    Tick({{2, "ACCEPT"}});
    EXPECT_EQ(Kinds(), "0:0 1:1 ") << "other pages take no players";
}

TEST_F(MenuInputTest, TheSignedInControllerStaysAndAFifthPlayerIsRefused)
{
    // Profile 0 is tied to controller 2, which the later step shows cannot leave.
    world.profiles.Profile(0)->userIndex = 2;
    ShowPages({"CHAMPIONSHIP_SELECT"});
    // On this page a pad's ACCEPT joins each of the three controllers with kind 0.
    Tick({{1, "ACCEPT"}, {2, "ACCEPT"}, {3, "ACCEPT"}});
    ASSERT_EQ(Kinds(), "0:0 1:0 2:0 3:0 ");
    EXPECT_FALSE(controls->SetPlayerActive(5, true, 0)) << "four players at most";
    EXPECT_FALSE(controls->SetPlayerActive(1, true, 0)) << "already in";
    Calls();
    Tick({{2, "ACCEPT"}});
    EXPECT_EQ(Kinds(), "0:0 1:0 2:0 3:0 ") << "the profile's controller cannot leave";
    EXPECT_EQ(Calls(), "");

    Tick({{3, "ACCEPT"}});
    ASSERT_EQ(Calls(), "playerLeft 3;");
    // The script call empties the slots back to the lead, raising playerLeft from the highest slot
    // down.
    Run("UiControlManager.resetActivePlayers()");
    EXPECT_EQ(Calls(), "playerLeft 2;playerLeft 1;") << "three players: the last one first";
    EXPECT_EQ(Kinds(), "0:0 ");
}

TEST_F(MenuInputTest, WhileTheCreditsRunTheLeadsBackStopsThemAndLaterControllersAreSkipped)
{
    ShowPages({"FREEPLAY_SETUP"});
    // While the credits run, input from controllers after the lead is skipped in that tick.
    application.Credits().Start();
    Tick({{1, "ACCEPT"}});
    EXPECT_EQ(Kinds(), "0:0 ") << "controller 1 comes after the lead";
    // The lead's BACK stops the credits rather than leaving the page, and controller 1 is heard
    // again on the next tick.
    Tick({{0, "BACK"}});
    EXPECT_EQ(application.Credits().Page(), GameCredits::kNotRunning);
    EXPECT_EQ(pages->Ui().GetCurrentPageId(), StringHash("FREEPLAY_SETUP")) << "the BACK only stopped the credits";
    Calls();
    Tick({{1, "ACCEPT"}});
    EXPECT_EQ(Kinds(), "0:0 1:0 ");
}

// Each row resets the page history, shows its pages, sets or clears the popup and the playlist's
// game type, and has the lead press its actions once. Rows with game type 1 and 2 take LeadStart's
// multiplayer and online branches, as their events show.
TEST_F(MenuInputTest, TheLeadControllersButtonsByPage)
{
    PlaylistSystem& playlist = world.Playlist();
    const struct {
        std::vector<const char*> history;
        uint32_t gameType;
        const char* popup;
        const char* actions;
        const char* calls;
        const char* page;
        const char* sounds;     // 0 Accept, 9 Back
    } rows[] = {
        {{"MENU", "FREEPLAY_SETUP"}, 0, nullptr, "BACK", "backPageClear;backPageClearFinished;", "MENU", "9;"},
        {{"FREEPLAY_SETUP"}, 0, nullptr, "BACK", "backPageClear;backPageClearFinished;", "FREEPLAY_SETUP", ""},
        {{"MENU", "FREEPLAY_SETUP"}, 0, "TRACK_POPUP_PAGE", "BACK", "backPageClear;backPageClearFinished;",
         "FREEPLAY_SETUP", ""},
        {{"MENU", "CAREEREND_PAGE"}, 0, nullptr, "BACK", "", "CAREEREND_PAGE", ""},
        {{"MENU", "LOBBY_PAGE"}, 0, nullptr, "BACK", "", "LOBBY_PAGE", ""},
        {{"FREEPLAY_SETUP"}, 0, nullptr, "START", "freePlayStartPressed;", "FREEPLAY_SETUP", ""},
        {{"FREEPLAY_SETUP"}, 0, "TRACK_POPUP_PAGE", "START", "", "FREEPLAY_SETUP", ""},
        {{"PLAYLIST_PAGE"}, 0, nullptr, "START", "", "CAR_SELECT", "0;"},
        {{"PLAYLIST_PAGE"}, 1, nullptr, "START", "joinPlayer1;displayMultiplayerCarSelect;", "MULTI_CAR_SELECT", "0;"},
        {{"PLAYLIST_PAGE"}, 2, nullptr, "START", "startHost;", "PLAYLIST_PAGE", "0;"},
        {{"MENU"}, 0, "MULTI_TRACK_POPUP_PAGE", "SQUARE", "toggleTrackReverse;", "MENU", ""},
        {{"MENU"}, 0, "SEARCH_PAGE", "SQUARE", "", "MENU", ""},
        {{"SEARCH_PAGE"}, 0, nullptr, "SQUARE", "activateRaceInfoPopupPage;", "SEARCH_PAGE", ""},
        {{"CHAMPIONSHIP_SELECT"}, 0, nullptr, "TRIANGLE", "showChampionshipAISetup;", "CHAMPIONSHIP_SELECT", ""},
        {{"DRIVERSCORE_PAGE"}, 0, nullptr, "SQUARE", "switchLeaderboardGlobal 1;", "DRIVERSCORE_PAGE", ""},
        {{"TIME_LEADERBOARD_PAGE"}, 0, nullptr, "SQUARE", "switchTimeLeaderboardGlobal 1;", "TIME_LEADERBOARD_PAGE",
         ""},
    };
    for (const auto& row : rows) {
        // The history is cleared so that a row with a single page has nothing to go back to, as in
        // the second row, where BACK raises its events but stays on the page without a sound.
        pages->Ui().pageHistory.clear();
        ShowPages(row.history);
        // With no popup, the popup id is 0 and the popup is inactive.
        pages->Ui().SetPopupActive(row.popup != nullptr ? StringHash(row.popup) : 0, row.popup != nullptr);
        playlist.Data.valueA = row.gameType;
        // Leftover events and sounds from the previous row are discarded before the press.
        Calls();
        SoundsPlayed();
        Tick({{0, row.actions}});
        const std::string where = std::string(row.history.back()) + " " + row.actions;
        EXPECT_EQ(Calls(), row.calls) << where;
        EXPECT_EQ(pages->Ui().GetCurrentPageId(), StringHash(row.page)) << where;
        EXPECT_EQ(SoundsPlayed(), row.sounds) << where;
    }
}

// The popup's button and its BACK handler both close it. The rows check that the press which
// closes it does nothing to the page beneath it in the same tick, whether that press comes from
// the lead or from another controller.
TEST_F(MenuInputTest, AnInputThatClosesAPopupIsNotSeenByThePageBeneathInTheSameTick)
{
    // A popup of one button that closes it; BACK closes it as the set-up pages' popups do.
    Run(R"(
UserInterfaceSystem.addPage("LIST_POPUP", false, "popupList")
UiSprite.createButton("closer", UiSprite.createParams("", 0.5, 0.5, 0), true, "Frontend")
UserInterfaceSystem.addUiSpriteButton("LIST_POPUP", UiSprite.addFunctionToButton("onClose", ""))
UiHighlightGroup.create("popupList", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
UiHighlightGroup.addButtonToGroup("closer")
UserInterfaceSystem.addUiHighlightGroup("LIST_POPUP", UiHighlightGroup.initialise())
function openList()
    UserInterfaceSystem.renderPage("LIST_POPUP", true)
    UserInterfaceSystem.setPopupActive("LIST_POPUP", true)
end
function closeList()
    UserInterfaceSystem.setPopupActive("LIST_POPUP", false)
    UserInterfaceSystem.renderPage("LIST_POPUP", false)
end
function onClose() calls = calls .. "close;" closeList() end
function backPageClear() calls = calls .. "backPageClear;" closeList() end
)");
    // Controller 1 is made active so its ACCEPT is handled in the same tick as the lead's input.
    controls->SetControllerActive(1, true);
    const struct {
        const char* beneath;
        std::vector<std::pair<int32_t, std::string>> presses;
        const char* calls;
    } rows[] = {
        {"CAR_SELECT", {{0, "ACCEPT"}, {1, "ACCEPT"}}, "close;"},
        {"CAR_SELECT", {{0, "BACK ACCEPT"}}, "backPageClear;backPageClearFinished;"},
        {"PLAYLIST_PAGE", {{0, "BACK START"}}, "backPageClear;backPageClearFinished;"},
        {"CAR_SELECT", {{0, "BACK"}, {1, "ACCEPT"}}, "backPageClear;backPageClearFinished;"},
    };
    // In the first row only one "close;" is logged: the second ACCEPT does not press the car
    // button beneath. In the others, the START or ACCEPT that follows BACK neither changes the
    // page nor presses a button.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.calls);
        pages->Ui().pageHistory.clear();
        ShowPages({row.beneath});
        Run("openList()");
        Calls();
        Tick(row.presses);
        EXPECT_EQ(Calls(), row.calls);
        EXPECT_FALSE(pages->Ui().popupActive);
        EXPECT_EQ(pages->Ui().GetCurrentPageId(), StringHash(row.beneath)) << "no page changed beneath";
    }
}

TEST_F(MenuInputTest, TriangleOnTheTrackSelectionSwitchesBetweenStandardRacesAndTimeTrials)
{
    PlaylistSystem& playlist = world.Playlist();
    ShowPages({"TRACK_SELECT"});
    // The mode flag is static and outlives each test, so the starting value is read rather than
    // assumed.
    const bool standard = UiControlManager::TrackSelectStandardMode();
    for (int32_t press = 0; press < 2; ++press) {
        Tick({{0, "TRIANGLE"}});
        // Two presses flip the mode and flip it back. If it starts standard, the first press gives
        // time trials and the second gives standard again. The grid size is 8 for standard races
        // and 1 for time trials.
        const bool nowStandard = standard == (press == 1);
        EXPECT_EQ(UiControlManager::TrackSelectStandardMode(), nowStandard);
        EXPECT_EQ(playlist.Data.races[0].settings.raceMode, nowStandard ? kRaceModeStandard : kRaceModeTimeTrial);
        EXPECT_EQ(playlist.Data.valueB, nowStandard ? 8u : 1u);
    }
}

TEST_F(MenuInputTest, CarSelectionGoesThroughThePlayersThenTheTutorialOrTheSession)
{
    // Two players: the lead, and controller 1 joined with SPACE.
    players->Slots.resize(2);
    players->Slots[1].controller = 1;
    players->Slots[1].joinKind = UiControlManager::kJoinSpace;
    // In a single playlist, setCarSelectPlayerIndex always gets 0 and no pad rumbles.
    world.Playlist().Data.valueA = PlaylistClass::kSingle;
    Run("UiControlManager.firstPageCarSelect() UiControlManager.nextPageCarSelect()");
    EXPECT_EQ(Calls(), "setCarSelectPlayerIndex 0;setCarSelectPlayerIndex 0;");
    EXPECT_EQ(UiControlManager::CarSelectPlayerIndex(), 1);

    ShowPages({"CAR_SELECT"});
    // Controller 1 chooses now, but a pad-style ACCEPT does not count for a SPACE player, nor does
    // the lead's input.
    Tick({{1, "ACCEPT"}});
    EXPECT_EQ(Calls(), "") << "the SPACE player chooses with SPACE";
    Tick({{0, "ACCEPT"}});
    EXPECT_EQ(Calls(), "") << "only the choosing player navigates";
    Tick({{1, kSpace}});
    EXPECT_EQ(Calls(), "press 0;");

    // Index 2 reaches the slot count, so the index is set to kNoCarSelectPlayer and the car
    // selection finishes. Unlock 75 is not granted, so the tutorial shows.
    Run("UiControlManager.nextPageCarSelect()");
    EXPECT_EQ(Calls(), "setCarSelectPlayerIndex 0;showTutorial;") << "the general tutorial was not seen";
    EXPECT_EQ(UiControlManager::CarSelectPlayerIndex(), UiControlManager::kNoCarSelectPlayer);
    EXPECT_TRUE(controls->IsTutorialShowing());
    // LeadBack ignores BACK while the tutorial shows, so the page stays.
    Tick({{0, "BACK"}});
    EXPECT_EQ(pages->Ui().GetCurrentPageId(), StringHash("CAR_SELECT")) << "BACK waits for the tutorial";

    // The mode is changed before tutorialSeen, which grants the general mark and the current
    // mode's mark, 76 for time trials, and leaves elimination's 77 unset.
    world.Playlist().Data.races[0].settings.raceMode = kRaceModeTimeTrial;
    Run("UiControlManager.tutorialSeen()");
    EXPECT_FALSE(controls->IsTutorialShowing());
    EXPECT_TRUE(world.unlocks.IsUnlocked(75));
    EXPECT_TRUE(world.unlocks.IsUnlocked(76));
    EXPECT_FALSE(world.unlocks.IsUnlocked(77));
    Calls();
    // The third call runs past the last of the two players. Time trials are now marked seen, so
    // HostRaceSession runs instead of showing the tutorial.
    Run("UiControlManager.firstPageCarSelect() UiControlManager.nextPageCarSelect() UiControlManager.nextPageCarSelect()");
    EXPECT_EQ(Calls(), "setCarSelectPlayerIndex 0;setCarSelectPlayerIndex 0;setCarSelectPlayerIndex 0;")
        << "time trials seen: the session starts, no tutorial";
    world.Playlist().Data.races[0].settings.raceMode = kRaceModeElimination;
    // Elimination's mark is still unset, so the same sequence ends in its tutorial.
    Run("UiControlManager.firstPageCarSelect() UiControlManager.nextPageCarSelect() UiControlManager.nextPageCarSelect()");
    EXPECT_EQ(Calls(), "setCarSelectPlayerIndex 0;setCarSelectPlayerIndex 0;setCarSelectPlayerIndex 0;showTutorial;");
}

TEST_F(MenuInputTest, ARaceWhoseSessionIsNotHostedIsNamedAndShown)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    // With logging on, the run report lines and frontend events reach stderr, where the test
    // captures them.
    settings.LogSystemEnabled = true;
    SessionManager* sessions = SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager* manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    world.unlocks.Unlock(75);   // the general tutorial seen: car selection hosts at once
    world.Playlist().Data.valueA = PlaylistClass::kSingle;
    // A session hosted in advance makes the car selection's own HostLocalGameSession fail.
    ASSERT_TRUE(HostLocalGameSession(*manager)) << "a session left open";
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();

    testing::internal::CaptureStderr();
    // Only the lead is a player here, so one nextPageCarSelect ends the selection and, with the
    // tutorial seen, tries to host.
    Run("UiControlManager.firstPageCarSelect() UiControlManager.nextPageCarSelect()");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "frontend setCarSelectPlayerIndex 0\nfrontend setCarSelectPlayerIndex 0\nrace session not hosted\n");
    EXPECT_EQ(popup.ShownError(), 8) << "\"#failed to load|\"";
    popup.HideError();

    // Once the first session is left, the same selection hosts and no error is shown.
    LeaveGameSession(*manager, kLeaveWithoutStatistics);
    Run("UiControlManager.firstPageCarSelect() UiControlManager.nextPageCarSelect()");
    EXPECT_NE(sessions->CurrentSession, nullptr) << "hosted";
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
    LeaveGameSession(*manager, kLeaveWithoutStatistics);
    // The session changes queued by hosting and leaving are dropped, and the managers deleted, so
    // they do not reach later tests.
    GetGameSessionChangeMessageQueue().clear();
    delete manager;
    delete sessions;
}

TEST_F(MenuInputTest, InAMultiplayerPlaylistTheChoosingPlayersPadRumblesForAQuarterSecond)
{
    players->Slots.resize(2);
    players->Slots[1].controller = 1;
    // In a multiplayer playlist, the event argument is the player index plus one, and the choosing
    // player's pad rumbles.
    world.Playlist().Data.valueA = PlaylistClass::kMultiplayer;
    Run("UiControlManager.firstPageCarSelect() UiControlManager.nextPageCarSelect()");
    EXPECT_EQ(Calls(), "setCarSelectPlayerIndex 1;setCarSelectPlayerIndex 2;");
    EXPECT_EQ(RumbleLow(1), 1.0f);
    int32_t ticks = 0;
    // The loop stops at 60 ticks, so a rumble that never ends fails the checks instead of hanging.
    while (RumbleLow(1) != 0.0f && ticks < 60) {
        Tick();
        ++ticks;
    }
    EXPECT_GE(ticks, 15) << "a quarter second of 60 Hz ticks";
    EXPECT_LE(ticks, 16);
    // The timer itself has also run down to zero.
    EXPECT_EQ(controls->RumbleTimer(), 0.0f);

    Run("UiControlManager.firstPageCarSelect()");
    ASSERT_EQ(RumbleLow(0), 1.0f);
    // The first call moves the choice to controller 1. The second runs past the last player, which
    // stops the rumble on every menu controller.
    Run("calls = '' UiControlManager.nextPageCarSelect() UiControlManager.nextPageCarSelect()");
    EXPECT_EQ(Calls(), "setCarSelectPlayerIndex 2;setCarSelectPlayerIndex 0;showTutorial;") << "-1 + 1 at the end";
    EXPECT_EQ(RumbleLow(0), 0.0f) << "the end of car selection stops every rumble";
    EXPECT_EQ(RumbleLow(1), 0.0f);
}

}  // namespace
