// The race set-up and championship pages of the sample menus (data/ui/uimenu/), played with the
// lead pad from the main menu: each page a player reaches, what it shows and which of the game's
// classes it drives.

#include "engine/online/profile_system.h"
#include "engine/world/texture_changer/texture_changer_resource.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/campaign_test_support.h"
#include "game/frontend/unlock_manager.h"
#include "game/frontend/unlock_table.h"
#include "game/frontend/user_save_data.h"
#include "game/states/frontend/frontend_input_names.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/lobby_page_runner.h"
#include "game/states/frontend/sample_pages_test_env.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_transition.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The sample campaign's shape: stage 0 of two one-race events (the second a reversed three-race
// championship), stage 1 of one event.
void AddSampleCampaign(ZNTCampaign& campaign)
{
    // Stages 0 and 1 are added first; the championship is then appended to stage 0's events, after
    // the event AddStage gave it.
    campaign_test::AddStage(campaign, 1, {{}});
    campaign_test::AddStage(campaign, 1, {{}});
    auto* championship = campaign_test::Make<ZNTCampaignEvent>();
    for (int race = 0; race < 3; ++race) {
        auto* item = campaign_test::Make<ZNTCampaignEventItem>();
        // Each of the championship's three races is reversed and two laps long.
        item->Reverse = true;
        item->Laps = 2;
        championship->EventItems.PushBack(item);
    }
    campaign.Stages[0]->Events.PushBack(championship);
    // Titles are indexed by stage and then event. The inner loop stops at each stage's event
    // count, so stage 1 reads only its first title.
    const char* titles[2][2] = {{"S_CAMPAIGN_C1E1", "S_CAMPAIGN_C1E2"}, {"S_CAMPAIGN_C2E1", ""}};
    for (int stage = 0; stage < 2; ++stage) {
        for (int event = 0; event < campaign.Stages[stage]->Events.Count(); ++event)
            campaign.Stages[stage]->Events[event]->Title = cString(titles[stage][event]);
    }
}

// Sets up the content with one player on pad 0, a profile system whose current profile 0 carries
// user save data, an unlock manager, the session singletons and a campaign manager holding the
// sample campaign. The menus themselves are built only by OpenMenus.
class RacePagesTest : public SamplePagesTestEnv {
protected:
    void SetUp() override
    {
        SamplePagesTestEnv::SetUp();
        players = AddContentAndOnePlayer();
        players->Slots[0].controller = 0;
        profiles = std::make_unique<cProfileSystem_Win32>();
        profiles->MarkMemberOwned();
        auto* profile = new cPlayerProfile();
        profiles->AddProfile(profile);
        // This save data holds the free-play set-up that START on the track selection stores,
        // which the car test reads back.
        profile->GetOrCreate<ZNTUserSaveData>();
        profiles->SetCurrentProfile(0);
        unlocks = std::make_unique<cUnlockManager>();
        unlocks->MarkMemberOwned();
        SessionManager::Create(StringHash(SessionManager::kName));
        GameSessionManager::Create(StringHash(GameSessionManager::kName));
        campaign = std::make_unique<cCampaignManager>();
        campaign->MarkMemberOwned();
        AddSampleCampaign(campaign->campaign);
    }
    void TearDown() override
    {
        // tick is reset before menus because the step was built over *menus; everything else goes
        // down in the reverse of SetUp's order.
        tick.reset();
        menus.reset();
        campaign.reset();
        delete GameSessionManager::Instance();
        delete SessionManager::Instance();
        unlocks.reset();
        profiles.reset();
        SamplePagesTestEnv::TearDown();
    }

    // The menus as the game builds them on entering FrontendState.
    UserInterfaceSystem& OpenMenus()
    {
        // Replacing menus while tick still points at the old sub-state would leave the step
        // dangling, so a test that reopens the menus resets tick first.
        menus = std::make_unique<FrontendUpdateSubState>(idle);
        tick = std::make_unique<FrontendUpdateStep>(*menus);
        return menus->Ui();
    }

    // Pad presses of the lead controller (or of another), one tick down and one up each: "A", "B",
    // "X", "Y", "START", "REMOVE" and the D-pad's "UP", "DOWN", "LEFT", "RIGHT", separated by spaces;
    // "WAIT" lets half a second of the pages' animations pass (the menus' ticks here take no time).
    void Press(const std::string& presses, uint32_t controller = 0)
    {
        // Maps each press word to its input action's name; the hash of that name addresses the
        // action in the pad's navigation context.
        static const std::pair<const char*, const char*> kActions[] = {
            {"A", "ACCEPT"}, {"B", "BACK"}, {"X", "SQUARE"}, {"Y", "TRIANGLE"}, {"START", "START"},
            {"UP", "MOVE_UP"}, {"DOWN", "MOVE_DOWN"}, {"LEFT", "MOVE_LEFT"}, {"RIGHT", "MOVE_RIGHT"},
            {"REMOVE", "REMOVE"}};
        // The context is looked up on each call, so Press with controller 1 works only once pad 1
        // has a player.
        const std::shared_ptr<InputContext> lead =
            game->Controllers()->FindContext(controller, input_name::kNavigationControl);
        ASSERT_NE(lead, nullptr);
        std::istringstream words(presses);
        // Words are split on whitespace, so kFreePlay's trailing space lets more presses be joined
        // straight onto it, and extra spaces do nothing.
        for (std::string word; words >> word;) {
            if (word == "WAIT") {
                // WAIT advances only the interface, by 0.5 s; no tick runs.
                menus->Ui().Update(0.5f);
                continue;
            }
            const char* action = nullptr;
            // The scan keeps the entry matching the word. A word missing from the table leaves
            // null, and the ASSERT then ends this call of Press.
            for (const auto& [button, name] : kActions)
                action = word == button ? name : action;
            ASSERT_NE(action, nullptr) << word;
            // The value is 1 for one tick and back to 0 for the next, so each press is seen down
            // and up on separate ticks.
            lead->SetInputValue(StringHash(action), 1.0f);
            tick->Execute();
            lead->SetInputValue(StringHash(action), 0.0f);
            tick->Execute();
        }
    }

    // The name of the page the pad works on: the open popup, else the current page.
    std::string PadPage() const
    {
        const UserInterfaceSystem& ui = menus->Ui();
        // An open popup takes the pad over the page beneath it.
        const uint32_t id = ui.popupActive ? ui.popupPageId : ui.GetCurrentPageId();
        for (const char* page : {"MAIN_MENU_PAGE", "PLAYMENU_PAGE", "FREEPLAY_SETUP", "RACEMODE_POPUP_PAGE",
                                 "AIMODE_POPUP_PAGE", "CLASS_PAGE", "CLASS_POPUP_PAGE", "LAP_POPUP_PAGE",
                                 "RACEINFO_POPUP_PAGE", "TRACK_SELECT", "TRACK_POPUP_PAGE", "CAR_SELECT",
                                 "STAGESELECTOR_PAGE", "EVENTSELECTOR_PAGE", "CHAMPIONSHIP_SELECT",
                                 "CHAMP_AIMODE_POPUP_PAGE", "CHAMPIONSHIP_INFO_POPUP_PAGE", "CAREEREND_PAGE",
                                 "PLAYLIST_PAGE", "TUTORIAL_PAGE", "MULTI_TRACK_POPUP_PAGE", "MULTI_CAR_SELECT"}) {
            if (StringHash(page) == id)
                return page;
        }
        // An unlisted page comes out as its hash in decimal, so a failed comparison still shows a
        // value.
        return std::to_string(id);
    }

    // The text a font item or a sprite button shows (its key or literal); "<none>" for no such item.
    std::string TextOf(const char* item) const
    {
        const std::shared_ptr<UiElement> element = menus->Ui().FindItem(StringHash(item));
        if (element == nullptr)
            return "<none>";
        // Any element other than a font item is read as a sprite item's text key.
        if (element->typeId == StringHash("UiFontItem"))
            return static_cast<const UiFontItem&>(*element).text;
        return static_cast<const UiSpriteItem&>(*element).textKey;
    }

    bool Visible(const char* item) const
    {
        const std::shared_ptr<UiElement> element = menus->Ui().FindItem(StringHash(item));
        // A missing item counts as hidden, just as Locked counts a missing button as unlocked.
        return element != nullptr && static_cast<const UiSpriteItem&>(*element).visible;
    }

    bool Locked(const char* button) const
    {
        const std::shared_ptr<UiElement> element = menus->Ui().FindItem(StringHash(button));
        return element != nullptr && static_cast<const UiSpriteButton&>(*element).locked;
    }

    // A Lua expression evaluated in the menus' Lua state.
    bool LuaHolds(const std::string& expression) const
    {
        lua_State* L = ScriptSystem::Instance()->GetState(StringHash(FrontendUpdateSubState::kLuaState));
        // The expression is wrapped in a return statement; a Lua error fails the check with Lua's
        // message. Only the first returned value is tested: nil and false count as false, anything
        // else as true.
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), 0) << lua_tostring(L, -1);
        const bool holds = lua_toboolean(L, -1) != 0;
        lua_settop(L, 0);
        return holds;
    }

    // The game session hosted, which the menus' session step turns into the race.
    bool RaceRequested() const
    {
        // Each call runs the session step once more before it reads the last state request, so a
        // hosted session shows up as a GameState request.
        SessionChangeStep().Execute();
        const auto& requests = game->States().Requests();
        return !requests.Empty() && requests.Entries().back().stateId == StringHash("GameState");
    }

    // A player who has seen the tutorial of every race mode.
    void MarkTutorialsSeen()
    {
        // With these three marks set, accepting a car starts the race with no tutorial page in
        // between.
        for (const char* mark : {"TutorialGeneralSeen", "TutorialTimeTrialSeen", "TutorialEliminationSeen"})
            unlocks->Unlock(unlock::IndexOf(mark));
    }

    PlayerSettingsSystem* players = nullptr;
    std::unique_ptr<cProfileSystem_Win32> profiles;
    std::unique_ptr<cUnlockManager> unlocks;
    std::unique_ptr<cCampaignManager> campaign;
    // An empty task list, handed to the menus and to the lobby runner.
    const TaskList idle{};
    std::unique_ptr<FrontendUpdateSubState> menus;
    std::unique_ptr<FrontendUpdateStep> tick;
};

// One page of the table: the presses from the main menu that reach it, the page (or popup) the pad
// then works on, texts it shows, buttons it shows locked and what the page made the game's classes
// do, as a Lua expression over them.
struct PageCase {
    const char* presses;
    const char* page;
    std::vector<std::pair<const char*, const char*>> shows;
    std::vector<const char*> locked;
    // A Lua expression for LuaHolds; "true" where the case has nothing in the game's classes to
    // check.
    const char* holds;
};

// Down twice and accept on the main menu reach the free-play set-up; the trailing space lets more
// presses follow.
constexpr const char* kFreePlay = "DOWN DOWN A ";
// Reaches the online playlist's grid with one race of 2 laps. On a row, A on the laps cell adds a
// lap, and A on the mode cell steps through standard, elimination, time trial, hot spot and back
// to standard. LEFT from the track lands on the mode, so LEFT A A A gives hot spot, RIGHT RIGHT A
// gives elimination and LEFT LEFT A gives 3 laps. X appends a race of 5 laps.
constexpr const char* kHostRace = "DOWN DOWN DOWN A A A";

// The free-play set-up starts on standard, medium computer drivers, the first class and 3 laps,
// and its popups open on the current choice. In the laps popup (selection 2, on 3 laps) five downs
// give 8 laps. In the computer drivers' popup two ups from medium reach off. In the race-mode
// popup one, two or three downs reach elimination, time trial or hot spot.
const PageCase kPages[] = {
    {kFreePlay, "FREEPLAY_SETUP",
     {{"fpRaceModeButton", "S_STANDARD"}, {"fpAiButton", "S_AI_MEDIUM"}, {"fpClassButton", "n-Dura"},
      {"fpLapsButton", "3 x"}},
     {}, "Playlist.getPlaylistSize() == 1 and Playlist.getTrackName(0) == 'Bahrain' and Playlist.getAILevel() == 2"},
    {kFreePlay, "FREEPLAY_SETUP", {}, {}, "Playlist.getGameType() == 'SINGLE' and not Playlist.isCampaignEvent()"},
    {"DOWN DOWN A A", "RACEMODE_POPUP_PAGE", {{"raceMode4", "S_HOTSPOT"}}, {}, "true"},
    {"DOWN DOWN A A DOWN DOWN DOWN A", "FREEPLAY_SETUP", {{"fpRaceModeButton", "S_HOTSPOT"}}, {},
     "Playlist.getRaceMode(0) == 'S_HOTSPOT'"},
    {"DOWN DOWN A A DOWN DOWN A", "FREEPLAY_SETUP", {{"fpRaceModeButton", "S_TIMETRIAL"}}, {},
     "Playlist.getRaceMode(0) == 'S_TIMETRIAL'"},
    {"DOWN DOWN A DOWN A", "AIMODE_POPUP_PAGE", {{"aiMode0", "S_AI_OFF"}, {"aiMode3", "S_AI_HARD"}}, {}, "true"},
    {"DOWN DOWN A DOWN A UP UP A", "FREEPLAY_SETUP", {{"fpAiButton", "S_AI_OFF"}}, {}, "Playlist.getAILevel() == 0"},
    {"DOWN DOWN A DOWN DOWN A", "CLASS_PAGE",
     {{"classNameText", "n-Dura"}, {"classCarsText", "Hunter   Python   Stinger   Chief   Lightning"},
      {"classLockText", ""}},
     {}, "UserInterfaceSystem.getCurrentSelectableGroupIndex(0) == 0"},
    {"DOWN DOWN A DOWN DOWN A RIGHT A", "CLASS_PAGE", {{"classNameText", "Evo GT"}, {"classLockText", "S_LOCKED"}},
     {}, "Playlist.getRaceClass(0) == 'Class1'"},
    {"DOWN DOWN A DOWN DOWN A A", "CLASS_POPUP_PAGE",
     {{"classPopupTitle", "n-Dura"}, {"classPopupCar1", "Hunter   70 / 75"}, {"classPopupCar5", "Lightning   60 / 90"}},
     {}, "true"},
    {"DOWN DOWN A DOWN DOWN A A A", "FREEPLAY_SETUP", {{"fpClassButton", "n-Dura"}}, {},
     "Playlist.getRaceClass(0) == 'Class1' and Playlist.getRaceClassIndex(0) == 0"},
    {"DOWN DOWN A DOWN DOWN DOWN A", "LAP_POPUP_PAGE", {{"laps1", "1"}, {"laps10", "10"}}, {},
     "UserInterfaceSystem.getCurrentSelectableGroupIndex(0) == 2"},
    {"DOWN DOWN A DOWN DOWN DOWN A DOWN DOWN DOWN DOWN DOWN A", "FREEPLAY_SETUP", {{"fpLapsButton", "8 x"}}, {},
     "Playlist.getMaxLaps(0) == 8"},
    {"DOWN DOWN A DOWN DOWN DOWN DOWN A", "RACEINFO_POPUP_PAGE",
     {{"raceInfoTrack", "Bahrain"}, {"raceInfoLayout", "S_LAYOUT_FULL"}, {"raceInfoDirection", "S_FORWARD"},
      {"raceInfoMode", "S_STANDARD"}, {"raceInfoLaps", "3 x"}, {"raceInfoClass", "n-Dura"},
      {"raceInfoAi", "S_AI_MEDIUM"}},
     {}, "true"},
    {"DOWN DOWN A DOWN DOWN DOWN DOWN A B", "FREEPLAY_SETUP", {}, {},
     "not UserInterfaceSystem.checkCurrentPageId('RACEINFO_POPUP_PAGE')"},
    {"DOWN DOWN A START", "TRACK_SELECT",
     {{"trackButton0", "Bahrain"}, {"trackDescriptionText", "S_TRACK_BAHRAIN_DESCRIPTION"}, {"trackLockText", ""},
      {"raceModeText", "S_STANDARD"}, {"trackCaptions0Text", "1 / 3"}, {"trackCaptions1Text", "S_LOCKED"}},
     {"trackButton1", "trackButton8"}, "Playlist.getMaxLaps(0) == 3 and Playlist.getGameType() == 'SINGLE'"},
    {"DOWN DOWN A START DOWN", "TRACK_SELECT",
     {{"trackDescriptionText", "S_TRACK_LONGBEACH_DESCRIPTION"}, {"trackLockText", "S_LOCKED"}}, {}, "true"},
    {"DOWN DOWN A START DOWN A", "TRACK_SELECT", {}, {}, "Playlist.getTrackName(0) == 'Bahrain'"},
    {"DOWN DOWN A START A", "TRACK_POPUP_PAGE",
     {{"trackPopupTitle", "Bahrain"}, {"trackDirectionText", "S_FORWARD"}, {"trackLayoutShort", "S_LAYOUT_SHORT"}},
     {}, "Playlist.getTrackName(0) == 'Bahrain' and Playlist.getTrackIndex(0) == 0"},
    {"DOWN DOWN A START A X DOWN A", "TRACK_POPUP_PAGE", {{"trackDirectionText", "S_FORWARD"}}, {},
     "not Playlist.getTrackReverse(0) and not Playlist.getTrackShort(0)"},
    {"DOWN DOWN A START A A", "CAR_SELECT",
     {{"carNameText", "Hunter"}, {"carRatingsText", "70 / 75"}, {"carLockText", ""}, {"carSkin0", "1"}},
     {"playerClass1Car2", "playerClass1Car5"}, "not Playlist.getTrackShort(0) and not Playlist.getTrackShortcuts(0)"},
    {"DOWN DOWN A START A A WAIT RIGHT", "CAR_SELECT", {{"carNameText", "Python"}, {"carLockText", "S_LOCKED"}}, {},
     "UserInterfaceSystem.getCurrentSelectableGroupIndex(0) == 1"},
    {"DOWN DOWN DOWN A DOWN A", "STAGESELECTOR_PAGE", {{"stageButton0", "n-Dura"}, {"stageButton1", "Evo GT"}},
     {"stageButton1"}, "true"},
    {"DOWN DOWN DOWN A DOWN A DOWN A", "STAGESELECTOR_PAGE", {{"stageLockText", "S_LOCKED"}}, {},
     "CampaignManager.getStageIndex() == 0"},
    {"DOWN DOWN DOWN A DOWN A A", "EVENTSELECTOR_PAGE",
     {{"eventStageText", "n-Dura"}, {"eventsStage0Event0", "S_CAMPAIGN_C1E1"}, {"eventModeText", "S_STANDARD"},
      {"eventLapsText", "3 x"}, {"eventDirectionText", "S_FORWARD"}, {"eventMedalText", "S_EVENT_NOT_RACED"}},
     {"eventsStage0Event1"}, "CampaignManager.getStageIndex() == 0"},
    {"DOWN DOWN DOWN A DOWN A A A", "CHAMPIONSHIP_SELECT",
     {{"champEventTitle", "S_CAMPAIGN_C1E1"}, {"champRace1", "1.  Bahrain   3 x"}, {"champRaceMode1", "S_STANDARD"},
      {"champRace2", ""}, {"champAiText", "S_AI_MEDIUM"}},
     {}, "Playlist.isCampaignEvent() and Playlist.getPlaylistSize() == 1 and CampaignManager.getEventIndex() == 0"},
    {"DOWN DOWN DOWN A DOWN A A A Y", "CHAMP_AIMODE_POPUP_PAGE", {{"champAiMode1", "S_AI_EASY"}}, {},
     "UserInterfaceSystem.getCurrentSelectableGroupIndex(0) == 1"},
    {"DOWN DOWN DOWN A DOWN A A A Y DOWN A", "CHAMPIONSHIP_SELECT", {{"champAiText", "S_AI_HARD"}}, {},
     "Playlist.getAILevel() == 3"},
    {"DOWN DOWN DOWN A DOWN A A A DOWN A", "CHAMPIONSHIP_INFO_POPUP_PAGE",
     {{"champInfoTitle", "S_CAMPAIGN_C1E1"}, {"champInfoRaces", "1 x"}, {"champInfoBest", "S_EVENT_NOT_RACED"}}, {},
     "true"},
    {"DOWN DOWN DOWN A DOWN A A A DOWN A A", "CHAMPIONSHIP_SELECT", {}, {}, "true"},
    {"DOWN DOWN DOWN A DOWN A A A A", "CAR_SELECT", {{"carNameText", "Hunter"}}, {},
     "Playlist.getRaceClass(0) == 'Class1' and Playlist.isCampaignEvent()"},
    // The online playlist's grid: a row per race, left and right across its track, laps and mode.
    {kHostRace, "PLAYLIST_PAGE",
     {{"playlistTrack0", "Bahrain"}, {"playlistLaps0", "2 x"}, {"playlistMode0", "S_STANDARD"}}, {},
     "Playlist.getPlaylistSize() == 1 and Playlist.getGameType() == 'ONLINE'"},
    {"DOWN DOWN DOWN A A A RIGHT A A", "PLAYLIST_PAGE", {{"playlistLaps0", "4 x"}}, {}, "Playlist.getMaxLaps(0) == 4"},
    {"DOWN DOWN DOWN A A A RIGHT RIGHT A", "PLAYLIST_PAGE", {{"playlistMode0", "S_ELIMINATION"}}, {},
     "Playlist.getRaceMode(0) == 'S_ELIMINATION' and Playlist.getMaxLaps(0) == 2"},
    {"DOWN DOWN DOWN A A A LEFT A A A", "PLAYLIST_PAGE", {{"playlistMode0", "S_HOTSPOT"}}, {},
     "Playlist.getRaceMode(0) == 'S_HOTSPOT'"},
    {"DOWN DOWN DOWN A A A LEFT A A A A", "PLAYLIST_PAGE", {{"playlistMode0", "S_STANDARD"}}, {},
     "Playlist.getRaceMode(0) == 'S_STANDARD'"},
    {"DOWN DOWN DOWN A A A LEFT LEFT A", "PLAYLIST_PAGE", {{"playlistLaps0", "3 x"}}, {}, "Playlist.getMaxLaps(0) == 3"},
    {"DOWN DOWN DOWN A A A X", "PLAYLIST_PAGE",
     {{"playlistTrack1", "Bahrain"}, {"playlistLaps1", "5 x"}, {"playlistMode1", "S_STANDARD"}}, {},
     "Playlist.getPlaylistSize() == 2 and Playlist.getMaxLaps(1) == 5 and Playlist.getMaxLaps(0) == 2"},
    {"DOWN DOWN DOWN A A A LEFT A X A A", "PLAYLIST_PAGE",
     {{"playlistMode0", "S_ELIMINATION"}, {"playlistMode1", "S_TIMETRIAL"}}, {},
     "Playlist.getRaceMode(1) == 'S_TIMETRIAL' and Playlist.getRaceMode(0) == 'S_ELIMINATION'"},
    {"DOWN DOWN DOWN A A A X RIGHT A UP A", "PLAYLIST_PAGE", {{"playlistLaps0", "3 x"}, {"playlistLaps1", "6 x"}}, {},
     "Playlist.getMaxLaps(1) == 6 and Playlist.getMaxLaps(0) == 3"},
};

class RacePageTest : public RacePagesTest, public testing::WithParamInterface<PageCase> {};

// Each case starts on fresh menus at the main menu, and no page in the table may start a race.
TEST_P(RacePageTest, ShowsItsChoicesAndDrivesTheGameClasses)
{
    const PageCase& page = GetParam();
    OpenMenus();
    Press(page.presses);
    EXPECT_EQ(PadPage(), page.page);
    for (const auto& [item, text] : page.shows)
        EXPECT_EQ(TextOf(item), text) << item;
    for (const char* button : page.locked)
        EXPECT_TRUE(Locked(button)) << button;
    EXPECT_TRUE(LuaHolds(page.holds)) << page.holds;
    EXPECT_FALSE(RaceRequested());
}

INSTANTIATE_TEST_SUITE_P(Pages, RacePageTest, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<PageCase>& info) {
                             // Several cases share a page, so the case's index keeps each test
                             // name unique.
                             return std::string(info.param.page) + "_" + std::to_string(info.index);
                         });

TEST_F(RacePagesTest, TheCarSelectionStartsTheSetUpRaceWithTheChosenCarAndSkin)
{
    // Class1Car2 unlocks the class's second car and Skin2 its third skin, so the choices made
    // below can start the race.
    MarkTutorialsSeen();
    unlocks->Unlock(unlock::IndexOf("Class1Car2"));
    unlocks->Unlock(unlock::IndexOf("Skin2"));
    for (const char* id : {"skin0", "skin1", "skin2"}) {   // the car pack's skins of the second car
        auto* skin = new cTextureChangerResource();
        skin->SetName(cString((std::string("game/cars/python_") + id + ".txtchgdesc").c_str()));
        skin->BaseName = cString("game/bases/car_python_chassis.base");
        skin->TextureID = cString(id);
        // With three skins for Python, carSkin0 to carSkin2 can show and carSkin3 cannot.
        Manager().AddResource(skin);
    }
    OpenMenus();
    // UP in the laps popup takes 3 laps to 2. START goes to the track selection, A opens the track
    // popup, A reaches the car selection and WAIT lets it show.
    Press(std::string(kFreePlay) + "DOWN DOWN DOWN A UP A START A A WAIT");
    EXPECT_FALSE(Visible("carSkin1")) << "the first car has its own paint only";
    // RIGHT moves to the second car, Python, and DOWN moves onto its second skin.
    Press("RIGHT WAIT DOWN");
    EXPECT_EQ(TextOf("carNameText"), "Python");
    EXPECT_TRUE(Visible("carSkin2"));
    EXPECT_FALSE(Visible("carSkin3"));
    Press("DOWN");   // the third skin, unlocked by "Skin2"
    Press("A");
    ASSERT_TRUE(RaceRequested());
    EXPECT_EQ(players->Slots[0].carName, "Python");
    EXPECT_EQ(players->Slots[0].skin, 2);
    const PlaylistRace& race = PlaylistSystem::Instance()->Data.races.at(0);
    EXPECT_EQ(race.settings.lapCount, 2u) << "chosen in the laps popup";
    EXPECT_EQ(race.trackName, "Bahrain");
    const cFreePlaySetup& stored = profiles->Profile(0)->Find<ZNTUserSaveData>()->FreePlaySetup;
    EXPECT_EQ(stored.Laps, 2) << "START stored the set-up";
    // Python is the class's second car, counted from 0.
    EXPECT_EQ(stored.CarIndex[0], 1);
    EXPECT_EQ(stored.SkinIndex, 2);
}

// A first race of a mode: the race-mode popup's presses on the free-play set-up, the tutorial's
// topic and the tutorial marks that accepting it sets.
struct TutorialCase {
    const char* name;
    const char* modePresses;
    const char* topic;
    std::vector<const char*> marks;
};

// The race-mode popup opens on standard, so the standard case needs no presses and one to three
// downs reach the other modes. Hot spot has no tutorial of its own and shows the basics.
const TutorialCase kTutorials[] = {
    {"Standard", "", "S_HOWTO_BASICS", {"TutorialGeneralSeen"}},
    {"Elimination", "A DOWN A ", "S_HOWTO_ELIMINATION", {"TutorialGeneralSeen", "TutorialEliminationSeen"}},
    {"TimeTrial", "A DOWN DOWN A ", "S_HOWTO_TIMETRIAL", {"TutorialGeneralSeen", "TutorialTimeTrialSeen"}},
    {"HotSpot", "A DOWN DOWN DOWN A ", "S_HOWTO_BASICS", {"TutorialGeneralSeen"}},
};

class TutorialTest : public RacePagesTest, public testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialTest, AFirstRaceOfAModeShowsItsTutorialWhichOnlyContinueLeavesForTheRace)
{
    const TutorialCase& tutorial = GetParam();
    OpenMenus();
    // START, A and A reach the car selection, WAIT lets it show, and A accepts the first car. With
    // no tutorial marks set, that leads to the tutorial instead of the race.
    Press(std::string(kFreePlay) + tutorial.modePresses + "START A A WAIT A");
    ASSERT_EQ(PadPage(), "TUTORIAL_PAGE");
    EXPECT_EQ(TextOf("TUTORIAL_PAGETitle"), tutorial.topic);
    // A tutorial's lines are keyed by its topic with a numbered suffix, such as S_HOWTO_BASICS_3.
    EXPECT_EQ(TextOf("TUTORIAL_PAGELine3"), std::string(tutorial.topic) + "_3");
    EXPECT_FALSE(RaceRequested());
    Press("B");
    EXPECT_EQ(PadPage(), "TUTORIAL_PAGE") << "B does not leave the tutorial";
    EXPECT_FALSE(RaceRequested());

    Press("WAIT A");   // "Continue"
    EXPECT_TRUE(RaceRequested());
    EXPECT_FALSE(menus->Controls().IsTutorialShowing());
    // Exactly the case's marks must be set: each of the three marks is checked against the list,
    // unlocked when listed and still locked otherwise.
    for (const char* mark : {"TutorialGeneralSeen", "TutorialTimeTrialSeen", "TutorialEliminationSeen"}) {
        const bool set = std::find_if(tutorial.marks.begin(), tutorial.marks.end(), [&](const char* m) {
                             return std::string_view(m) == mark;
                         }) != tutorial.marks.end();
        EXPECT_EQ(unlocks->IsUnlocked(unlock::IndexOf(mark)), set) << mark;
    }

    SessionManager::Instance()->CurrentSession.reset();   // the race ran and its session ended
    const size_t requests = game->States().Requests().Entries().size();
    // pcall's first result is true when openCarSelection ran without error, and that is the value
    // LuaHolds tests.
    ASSERT_TRUE(LuaHolds("pcall(openCarSelection)"));
    Press("WAIT A");
    EXPECT_EQ(PadPage(), "CAR_SELECT") << "a later race of the mode shows no tutorial";
    EXPECT_TRUE(RaceRequested());
    EXPECT_EQ(game->States().Requests().Entries().size(), requests + 1) << "the session is hosted at once";
}

INSTANTIATE_TEST_SUITE_P(Modes, TutorialTest, testing::ValuesIn(kTutorials),
                         [](const testing::TestParamInfo<TutorialCase>& info) { return info.param.name; });

TEST_F(RacePagesTest, ALockedSkinOrCarStartsNoRace)
{
    // With the tutorials marked, only a lock can keep the accept from starting a race.
    MarkTutorialsSeen();
    OpenMenus();
    Press(std::string(kFreePlay) + "START A A WAIT DOWN A");   // the second skin, locked
    EXPECT_EQ(TextOf("carLockText"), "S_SKIN_LOCKED");
    Press("UP RIGHT WAIT A");   // the second car, locked
    EXPECT_FALSE(RaceRequested());
    // LEFT returns to Hunter, and its accept starts the race.
    Press("LEFT WAIT A");
    EXPECT_TRUE(RaceRequested());
    EXPECT_EQ(players->Slots[0].carName, "Hunter");
}

TEST_F(RacePagesTest, TriangleOnTheTrackSelectionSwitchesToATimeTrialForALonePlayer)
{
    MarkTutorialsSeen();
    OpenMenus();
    const PlaylistSystem& playlist = *PlaylistSystem::Instance();
    Press(std::string(kFreePlay) + "START");
    // Which mode Y gives is read back from TrackSelectStandardMode rather than assumed, and the
    // two rounds cover both: standard gives 8 cars, time trial gives 1 for the lone player.
    for (int round = 0; round < 2; ++round) {
        Press("Y");
        const bool standard = UiControlManager::TrackSelectStandardMode();
        const uint32_t mode = standard ? kRaceModeStandard : kRaceModeTimeTrial;
        EXPECT_EQ(playlist.Data.races[0].settings.raceMode, mode);
        EXPECT_EQ(playlist.Data.valueB, standard ? 8u : 1u) << "cars";
        EXPECT_EQ(TextOf("raceModeText"), standard ? "S_STANDARD" : "S_TIMETRIAL") << "shown each frame";
    }
    // Leaves the race a time trial, whichever mode the rounds ended on.
    if (UiControlManager::TrackSelectStandardMode())
        Press("Y");
    // A, A, WAIT and A go through the track popup and the car selection to the race.
    Press("A A WAIT A");
    EXPECT_TRUE(RaceRequested());
    EXPECT_EQ(playlist.Data.races[0].settings.raceMode, uint32_t(kRaceModeTimeTrial));
    EXPECT_EQ(playlist.Data.valueB, 1u);
}

TEST_F(RacePagesTest, UnlockedLayoutsAndTheReverseDirectionCanBeChosen)
{
    // Unlocking Bahrain's reverse and shortcuts lets X in the track popup turn the direction. DOWN
    // DOWN A in the popup then ends on a layout with shortcuts, not the short one, and moves on to
    // the car selection.
    for (const char* item : {"BahrainReverse", "BahrainShortcuts"})
        unlocks->Unlock(unlock::IndexOf(item));
    OpenMenus();
    Press(std::string(kFreePlay) + "START A X");
    EXPECT_EQ(TextOf("trackDirectionText"), "S_REVERSE");
    Press("DOWN DOWN A");
    EXPECT_EQ(PadPage(), "CAR_SELECT");
    const RaceSettings& race = PlaylistSystem::Instance()->Data.races.at(0).settings;
    EXPECT_TRUE(race.reverse);
    EXPECT_TRUE(race.shortcuts);
    EXPECT_FALSE(race.shortLayout);
}

// The local multiplayer playlist: "Multiplayer" opens the playlist's grid, where A on a race's track
// opens that race's track popup (X turns the direction); START opens the multiplayer car selection,
// where the lead player adds pad 1's player and each player in turn chooses a car with his own pad,
// the last choice starting the race of both.
TEST_F(RacePagesTest, TheMultiplayerPlaylistLetsEachJoinedPlayerChooseACarOnHisOwnPad)
{
    MarkTutorialsSeen();
    unlocks->Unlock(unlock::IndexOf("BahrainReverse"));
    OpenMenus();
    // The same first presses as kHostRace, but two downs and A on the play menu reach the
    // multiplayer grid instead of the online one.
    Press("DOWN DOWN DOWN A DOWN DOWN A");
    ASSERT_EQ(PadPage(), "PLAYLIST_PAGE");
    EXPECT_TRUE(LuaHolds("Playlist.getGameType() == 'MULTIPLAYER' and Playlist.getPlaylistSize() == 1"));
    Press("A");
    ASSERT_EQ(PadPage(), "MULTI_TRACK_POPUP_PAGE");
    EXPECT_EQ(TextOf("multitrackPopupTitle"), "Bahrain");
    // X turns the direction only because BahrainReverse was unlocked above.
    Press("X");
    EXPECT_EQ(TextOf("multitrackDirectionText"), "S_REVERSE");
    Press("A");
    EXPECT_EQ(PadPage(), "PLAYLIST_PAGE") << "the layout taken, back on the grid";
    const PlaylistSystem& playlist = *PlaylistSystem::Instance();
    // The grid's track popup wrote the reverse flag into race 0 before returning to the grid.
    EXPECT_TRUE(playlist.Data.races.at(0).settings.reverse);

    Press("START WAIT");
    ASSERT_EQ(PadPage(), "MULTI_CAR_SELECT");
    EXPECT_EQ(TextOf("multiPlayerCar1"), "S_JOINED");
    EXPECT_EQ(TextOf("multiPlayerCar2"), "");
    Press("A");   // "Add a player"
    // The added player takes slot 1 and pad 1.
    ASSERT_EQ(players->Slots.size(), 2u);
    EXPECT_EQ(players->Slots[1].controller, 1);
    EXPECT_EQ(TextOf("multiPlayerCar2"), "S_JOINED");
    Press("DOWN A WAIT");   // "Choose the cars"
    EXPECT_EQ(TextOf("multiCarSelectPlayerText"), "S_PLAYER_1");
    Press("A", 1);
    EXPECT_EQ(TextOf("multiCarSelectPlayerText"), "S_PLAYER_1") << "only the choosing player's pad chooses";
    Press("A");
    EXPECT_EQ(TextOf("multiPlayerCar1"), "Hunter");
    EXPECT_EQ(TextOf("multiCarSelectPlayerText"), "S_PLAYER_2");
    EXPECT_FALSE(RaceRequested());
    // Pad 1's choice is the last, so it starts the race for both players.
    Press("A", 1);
    EXPECT_TRUE(RaceRequested());
    EXPECT_EQ(players->Slots[0].carName, "Hunter");
    EXPECT_EQ(players->Slots[1].carName, "Hunter");
    EXPECT_TRUE(LuaHolds("Playlist.getGameType() == 'MULTIPLAYER'"));
}

// The playlist's grid shows five of its races at a time and holds ten at most: X adds a race (and
// selects it) until then, REMOVE takes the last away, and up and down scroll the rows.
TEST_F(RacePagesTest, ThePlaylistGridScrollsItsRacesAndHoldsTenAtMost)
{
    OpenMenus();
    Press(std::string(kHostRace) + " X X X X X");
    ASSERT_EQ(PadPage(), "PLAYLIST_PAGE");
    // One race plus five from X makes six. The newest race is selected at index 5, so the window
    // of five shows races 1 to 5.
    EXPECT_TRUE(LuaHolds("Playlist.getPlaylistSize() == 6"));
    EXPECT_FALSE(Visible("playlistTrack0")) << "scrolled above the five shown";
    EXPECT_TRUE(Visible("playlistTrack1"));
    EXPECT_TRUE(Visible("playlistLaps5"));
    EXPECT_TRUE(LuaHolds("UserInterfaceSystem.getCurrentSelectableGroupIndex(0) == 5"));
    Press("X X X X X");
    // Five more X presses would make eleven races; the tenth is the last one taken, and the window
    // then shows races 5 to 9.
    EXPECT_TRUE(LuaHolds("Playlist.getPlaylistSize() == 10")) << "no eleventh race";
    EXPECT_TRUE(Visible("playlistRace9"));
    EXPECT_FALSE(Visible("playlistRace4"));
    Press("REMOVE");
    // REMOVE takes race 9 away and moves the selection to race 8, the new last race.
    EXPECT_TRUE(LuaHolds("Playlist.getPlaylistSize() == 9"));
    EXPECT_TRUE(LuaHolds("UserInterfaceSystem.getCurrentSelectableGroupIndex(0) == 8"));
    // Eight ups go from race 8 to race 0 and scroll the window back to races 0 to 4.
    Press("UP UP UP UP UP UP UP UP");
    EXPECT_TRUE(Visible("playlistTrack0"));
    EXPECT_FALSE(Visible("playlistTrack5"));
    // Race 0 is the grid's first race of 2 laps, so one A on its laps cell makes 3; race 8 came
    // from X with 5 laps.
    Press("RIGHT A");
    EXPECT_EQ(TextOf("playlistLaps0"), "3 x");
    EXPECT_TRUE(LuaHolds("Playlist.getMaxLaps(0) == 3 and Playlist.getMaxLaps(8) == 5"));
    // B leaves the grid and A hosts again, which starts a new playlist of one race.
    Press("B A");
    ASSERT_EQ(PadPage(), "PLAYLIST_PAGE");
    EXPECT_TRUE(LuaHolds("Playlist.getPlaylistSize() == 1"));
    EXPECT_TRUE(Visible("playlistTrack0"));
    EXPECT_FALSE(Visible("playlistTrack1")) << "hosting again starts the grid on its one race";
    EXPECT_TRUE(LuaHolds("UserInterfaceSystem.getCurrentSelectableGroupIndex(0) == 0"));
}

// Each class's button links to the list of its cars, which becomes the page's sub-group while the
// class is selected: up and down browse it, one car shown at a time, and it keeps its car when the
// selection goes to another class and back.
TEST_F(RacePagesTest, TheClassPagesSubGroupBrowsesTheSelectedClasssCars)
{
    OpenMenus();
    // Two downs and A on the set-up open the class page on the first class, with its list on car
    // 1.
    Press(std::string(kFreePlay) + "DOWN DOWN A");
    ASSERT_EQ(PadPage(), "CLASS_PAGE");
    EXPECT_EQ(TextOf("classCars0Car1"), "Hunter   70 / 75");
    EXPECT_TRUE(Visible("classCars0Car1"));
    EXPECT_FALSE(Visible("classCars0Car2"));
    EXPECT_FALSE(Visible("classCars1Car1")) << "the other classes' lists are hidden";
    // Up and down act on the selected class's list, while left and right change the class.
    Press("DOWN");
    EXPECT_FALSE(Visible("classCars0Car1"));
    EXPECT_TRUE(Visible("classCars0Car2"));
    Press("RIGHT");
    EXPECT_FALSE(Visible("classCars0Car2"));
    EXPECT_TRUE(Visible("classCars1Car1"));
    Press("UP");
    EXPECT_TRUE(Visible("classCars1Car5")) << "up from the first car wraps to the last";
    Press("LEFT");
    EXPECT_TRUE(Visible("classCars0Car2")) << "back on the first class, on the car browsed there";
    EXPECT_FALSE(Visible("classCars1Car5"));
    // A opens the class popup, and A again takes the class and returns to the set-up.
    Press("A A");
    EXPECT_EQ(PadPage(), "FREEPLAY_SETUP");
    EXPECT_TRUE(LuaHolds("Playlist.getRaceClassIndex(0) == 0"));
    Press("DOWN DOWN A");
    ASSERT_EQ(PadPage(), "CLASS_PAGE");
    EXPECT_TRUE(Visible("classCars0Car1")) << "opened again, each class's list starts at its first car";
    EXPECT_FALSE(Visible("classCars0Car2"));
}

// Each track's captions are a display group that its button links to: on the button's line, and
// shown exactly while the button is in the list's window of five, its lock's group of pictures too.
TEST_F(RacePagesTest, TheTracksCaptionsScrollWithTheirTracks)
{
    OpenMenus();
    Press(std::string(kFreePlay) + "START");
    const auto position = [this](const std::string& item) {
        return static_cast<const UiSpriteItem&>(*menus->Ui().FindItem(StringHash(item))).position;
    };
    const auto x = [&position](const std::string& item) { return position(item).x; };
    const auto y = [&position](const std::string& item) { return position(item).y; };
    // Each lock is a group of two pictures in the captions, open (1) or locked (2): only the one
    // that fits the track shows, and only while the track's line does.
    for (int track = 0; track < 9; ++track) {
        const std::string captions = "trackCaptions" + std::to_string(track);
        EXPECT_EQ(Visible((captions + "Tag").c_str()), track < 5) << track;
        EXPECT_EQ(Visible((captions + "Text").c_str()), track < 5) << track;
        EXPECT_EQ(Visible((captions + "Lock1").c_str()), track == 0) << track;
        EXPECT_EQ(Visible((captions + "Lock2").c_str()), track > 0 && track < 5) << track;
    }
    // Five downs select track 5 and scroll the window down by one, to tracks 1 to 5.
    Press("DOWN DOWN DOWN DOWN DOWN");
    EXPECT_FALSE(Visible("trackCaptions0Text")) << "scrolled out with its track";
    EXPECT_FALSE(Visible("trackCaptions0Lock1"));
    EXPECT_TRUE(Visible("trackCaptions5Tag"));
    EXPECT_TRUE(Visible("trackCaptions5Text"));
    EXPECT_TRUE(Visible("trackCaptions5Lock2"));
    EXPECT_FLOAT_EQ(y("trackCaptions5Text"), y("trackButton5"));
    EXPECT_FLOAT_EQ(y("trackCaptions1Tag"), y("trackButton1"));
    // The different lines show that each caption follows its own button and not one fixed line.
    EXPECT_NE(y("trackCaptions1Tag"), y("trackCaptions5Tag"));
    EXPECT_FLOAT_EQ(y("trackCaptions5Lock1"), y("trackButton5")) << "the lock's group takes the line";
    EXPECT_FLOAT_EQ(y("trackCaptions5Lock2"), y("trackButton5"));
    EXPECT_FLOAT_EQ(x("trackCaptions5Lock2"), x("trackCaptions1Lock2")) << "and keeps its column";
}

// Leaving the track selection, its box leaves along its curve before the car selection shows,
// whose box then swings in along its own; a press meanwhile is not taken. (Each tick of the
// menus here is a frame of 0.1 s.)
TEST_F(RacePagesTest, TheTrackSelectionLeavesAlongItsCurveBeforeTheCarSelectionShows)
{
    MarkTutorialsSeen();
    OpenMenus();
    // The last A's down and up are two ticks of 0.1 s, so the track selection is 0.2 s into its
    // exit while the pad already works on the car selection.
    Press(std::string(kFreePlay) + "START A A");
    UserInterfaceSystem& ui = menus->Ui();
    const auto box = [&ui](const char* name) -> const UiSpriteItem& {
        return static_cast<const UiSpriteItem&>(*ui.FindItem(StringHash(name)));
    };
    const auto pageVisible = [&ui](const char* page) {
        for (const std::shared_ptr<UiPage>& each : ui.pages) {
            if (each->id == StringHash(page))
                return each->visible;
        }
        return false;
    };
    EXPECT_EQ(PadPage(), "CAR_SELECT");
    EXPECT_TRUE(pageVisible("TRACK_SELECT")) << "0.2 s into its exit of 0.25 s";
    EXPECT_FALSE(pageVisible("CAR_SELECT"));
    EXPECT_GT(box("trackInfoBox").position.y, box("trackInfoBox").homePosition.y + 0.1f) << "on its way up the curve";
    EXPECT_LT(box("trackInfoBox").opacity, 0.5f) << "fading out";
    // These two ticks finish the exit and show the car selection, but the press made during them
    // is not taken.
    Press("A");
    EXPECT_FALSE(RaceRequested()) << "pressed before the car selection showed";
    EXPECT_FALSE(pageVisible("TRACK_SELECT"));
    EXPECT_TRUE(pageVisible("CAR_SELECT"));
    EXPECT_FLOAT_EQ(box("trackInfoBox").position.y, box("trackInfoBox").homePosition.y) << "put back once hidden";
    EXPECT_LT(box("carInfoBox").position.x, box("carInfoBox").homePosition.x - 0.1f) << "swinging in from the left";
    // 0.2 s more brings the car box home, after which A is taken.
    ui.Update(0.2f);
    EXPECT_FLOAT_EQ(box("carInfoBox").position.x, box("carInfoBox").homePosition.x);
    Press("A");
    EXPECT_TRUE(RaceRequested());
}

TEST_F(RacePagesTest, APageFunctionThatFailsLeavesTheOtherPagesWorking)
{
    OpenMenus();
    lua_State* L = ScriptSystem::Instance()->GetState(StringHash(FrontendUpdateSubState::kLuaState));
    // Replaces the laps popup's opener in the menus' Lua state with one that raises an error.
    ASSERT_EQ(luaL_dostring(L, "function openLapPopup() error('broken page') end"), 0);
    Press(std::string(kFreePlay) + "DOWN DOWN DOWN A");   // "Laps"
    EXPECT_EQ(PadPage(), "FREEPLAY_SETUP");
    // From Laps, three ups reach Race mode; A opens its popup, and DOWN A picks elimination.
    Press("UP UP UP A DOWN A");   // "Race mode", elimination
    EXPECT_EQ(TextOf("fpRaceModeButton"), "S_ELIMINATION");
    Press("START");
    EXPECT_EQ(PadPage(), "TRACK_SELECT");
}

TEST_F(RacePagesTest, AfterAnEventTheMenusOpenOnItsStageWithTheMedalAndTheRacesUnlocks)
{
    campaign->stageIndex = 0;
    campaign->eventIndex = 0;
    // Event 0 of stage 0 is started and a race is marked pending. Race unlocks are cleared, so
    // only Class1Car2, unlocked during the race, is listed afterwards. OnRaceFinished is called
    // with 2 and 61.0f, which the event page then reports as silver.
    campaign->StartEvent();
    campaign->racePending = true;
    unlocks->ClearCurrentRaceUnlocks();
    unlocks->Unlock(unlock::IndexOf("Class1Car2"));
    campaign->OnRaceFinished(2, 61.0f);

    UserInterfaceSystem& ui = OpenMenus();
    // With a finished race behind them, the menus open on the event selector instead of the main
    // menu.
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("EVENTSELECTOR_PAGE"));
    EXPECT_EQ(TextOf("eventResultText"), "S_POST_RACE_SILVER");
    EXPECT_EQ(TextOf("eventMedalText"), "S_POST_RACE_SILVER");
    EXPECT_EQ(TextOf("eventUnlocksText"), "Class1Car2");
    EXPECT_FALSE(Locked("eventsStage0Event1")) << "a podium opens the next event";
    Press("B B B");
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("MAIN_MENU_PAGE")) << "back through the stages and the play menu";
}

TEST_F(RacePagesTest, AFinishedCareerShowsItsEndPageOnceWhichBackDoesNotLeave)
{
    // A finished career unlocked before the menus open makes them start on its end page.
    unlocks->Unlock(unlock::kCareerFinished);
    UserInterfaceSystem& ui = OpenMenus();
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("CAREEREND_PAGE"));
    EXPECT_FALSE(unlocks->IsNewUnlock(unlock::kCareerFinished)) << "seen";
    Press("B");
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("CAREEREND_PAGE"));
    Press("A");
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("MAIN_MENU_PAGE"));
    // tick is reset before menus because the step refers to them. The fresh menus then open on the
    // main menu, since the unlock is no longer new.
    tick.reset();
    menus.reset();
    EXPECT_EQ(OpenMenus().GetCurrentPageId(), StringHash("MAIN_MENU_PAGE")) << "once";
}

TEST_F(RacePagesTest, TheLobbysCarPopupGivesThePlayerACarOfTheRacesClass)
{
    // The lobby takes its cars from the playlist's race, here default settings on Bahrain, whose
    // class lists Hunter to Lightning.
    PlaylistSystem::Instance()->AddRace(RaceSettings{}, "Bahrain", 0);
    LobbyPageRunner lobby(idle);
    UserInterfaceSystem& ui = lobby.Ui();
    const auto text = [&ui](const char* button) {
        return static_cast<const UiSpriteItem&>(*ui.FindItem(StringHash(button))).textKey;
    };
    EXPECT_EQ(text("lobbyCar1"), "Hunter");
    EXPECT_EQ(text("lobbyCar5"), "Lightning");
    lua_State* L = ScriptSystem::Instance()->GetState(StringHash(LobbyPageRunner::kLuaState));
    ASSERT_EQ(luaL_dostring(L, "openCarSelectPopup()"), 0);
    EXPECT_TRUE(ui.IsCurrentPageId(StringHash("CAR_SELECT_POPUP_PAGE")));
    const std::shared_ptr<InputContext> lead = game->Controllers()->FindContext(0, input_name::kNavigationControl);
    ASSERT_NE(lead, nullptr);
    // No step runs the lobby here, so each action is sent down and up with the lobby's controls
    // updated after each; down from Hunter selects Python.
    for (const char* action : {"MOVE_DOWN", "ACCEPT"}) {
        lead->SetInputValue(StringHash(action), 1.0f);
        lobby.Controls().Update();
        lead->SetInputValue(StringHash(action), 0.0f);
        lobby.Controls().Update();
    }
    EXPECT_EQ(players->Slots[0].carName, "Python");
    EXPECT_FALSE(ui.popupActive) << "closed";
}

}  // namespace
