/*
 * Builds the menus' two runners and the per-tick steps that belong to the menu runner. The loading
 * runner draws a loading frame and then loads the menus' packages. Constructing the menu runner
 * fills its task list, asks for the menu music and registers the script classes. It then runs
 * every menu script, calls every page-building global and shows the career end page if it is due,
 * all before the first tick. On each tick, FrontendUpdateStep moves the controls, the pages and
 * the Lua "update" forward by the game-clock time since its last run, and FrontendDrawStep then
 * draws the pages.
 */
#include "game/states/frontend/frontend_runners.h"

#include "engine/platform/string_hash.h"
#include "game/app/game_content_script.h"
#include "game/app/music_manager_script.h"
#include "game/app/pr_game.h"
#include "game/frontend/campaign_manager_script.h"
#include "game/frontend/game_stats_manager_script.h"
#include "game/frontend/player_statistics_script.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/unlock_manager.h"
#include "game/frontend/unlock_manager_script.h"
#include "game/frontend/unlock_table.h"
#include "game/session/game/game_session_class.h"
#include "game/session/game/player_settings_class.h"
#include "game/states/frontend/game_settings_class.h"
#include "game/states/frontend/playlist_class.h"
#include "game/states/frontend/session_lost_popup.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_control_manager_script.h"
#include "game/states/frontend/ui_frame.h"
#include "game/ui/script_system.h"

namespace {

// Used as the time step when FrontendUpdateStep has no previous clock reading, because m_previous
// still holds its initial 0.
constexpr float kFirstFrameTime = 0.1f;

}  // namespace

// Run by RunScripts in this order, one after another. If the list holds fewer paths than the
// declared size, the missing entries default to null pointers.
const std::array<const char*, 44> FrontendUpdateSubState::kScripts = {
    "game/script/commonfunctions.lua",
    "game/script/trackdescriptions.lua",
    "game/script/frontend/backgroundpage.lua",
    "game/script/frontend/mainmenupage.lua",
    "game/script/frontend/playmenupage.lua",
    "game/script/frontend/stageselector.lua",
    "game/script/frontend/eventselector.lua",
    "game/script/frontend/freeplaysetuppage.lua",
    "game/script/frontend/frontendsetuppage.lua",
    "game/script/frontend/statspage.lua",
    "game/script/frontend/leaderboardpage.lua",
    "game/script/frontend/timeleaderboardpage.lua",
    "game/script/frontend/driverstatspage.lua",
    "game/script/frontend/drivercomparisonpage.lua",
    "game/script/frontend/optionspage.lua",
    "game/script/frontend/controlspage.lua",
    "game/script/frontend/audiopage.lua",
    "game/script/frontend/classpage.lua",
    "game/script/frontend/championshippage.lua",
    "game/script/frontend/carselectionpage.lua",
    "game/script/frontend/trackselectionpage.lua",
    "game/script/frontend/racemodepopuppage.lua",
    "game/script/frontend/aimodepopuppage.lua",
    "game/script/frontend/trackpopuppage.lua",
    "game/script/frontend/lappopuppage.lua",
    "game/script/frontend/classpopuppage.lua",
    "game/script/frontend/raceinfopopuppage.lua",
    "game/script/frontend/howtoplaybasicspage.lua",
    "game/script/frontend/howtoplaynitropage.lua",
    "game/script/frontend/howtoplayeliminationpage.lua",
    "game/script/frontend/howtoplaytimetrialpage.lua",
    "game/script/frontend/championshipinfopopuppage.lua",
    "game/script/frontend/resolutionpage.lua",
    "game/script/frontend/creditspage1.lua",
    "game/script/frontend/creditspage2.lua",
    "game/script/frontend/creditspage3.lua",
    "game/script/frontend/creditspage4.lua",
    "game/script/frontend/creditspage5.lua",
    "game/script/frontend/creditspage6.lua",
    "game/script/frontend/creditspage7.lua",
    "game/script/frontend/creditspage8.lua",
    "game/script/frontend/creditspage9.lua",
    "game/script/frontend/careerendpage.lua",
    "game/script/frontend/champaimodepopuppage.lua",
};

// Called in this order by CallGlobals, and only after every script in kScripts has run, so each
// global is already defined when it is called.
const std::array<const char*, 43> FrontendUpdateSubState::kGlobals = {
    "initialiseSelection",
    "createBackgroundPage",
    "createMainMenuPage",
    "createPlayMenuPage",
    "createStageSelectorPage",
    "createEventSelectorPages",
    "createFreePlaySetupPage",
    "createStatsMenuPage",
    "createLeaderboardPage",
    "createTimeLeaderboardPage",
    "createDriverStatsPage",
    "createDriverComparisonPage",
    "createRaceInfoPopupPage",
    "createOptionsMenuPage",
    "createControlsPage",
    "createAudioPage",
    "createChampionshipSelectionPage",
    "createClassSelectionPage",
    "createCarSelectionPage",
    "createTrackSelectionPage",
    "createRaceModePopupPage",
    "createAIModePopupPage",
    "createTrackPopupPage",
    "createLapPopupPage",
    "createClassPopupPage",
    "setupFrontend",
    "createHowtoPlayBasicsPage",
    "createHowtoPlayNitroPage",
    "createHowtoPlayEliminationPage",
    "createHowtoPlayTimeTrialPage",
    "createChampionshipInfoPopupPage",
    "createResolutionPage",
    "createCreditsPage1",
    "createCreditsPage2",
    "createCreditsPage3",
    "createCreditsPage4",
    "createCreditsPage5",
    "createCreditsPage6",
    "createCreditsPage7",
    "createCreditsPage8",
    "createCreditsPage9",
    "createCareerEndPage",
    "createChampAIModePopupPage",
};

FrontendLoadingSubState::FrontendLoadingSubState(const TaskList& current, FrontendState& state)
    : TaskListRunner(current)
{
    // The loading frame step comes first in the list, so a loading frame is drawn before the
    // package step runs.
    OwnList()->Add(std::make_shared<LoadingFrameStep>());
    OwnList()->Add(std::make_shared<UiLayerPackagesStep>(state));
}

// m_controls is built after the PageRunner base, so the Ui() it receives already exists. The Lua
// state is identified by the hash of "Frontend".
FrontendUpdateSubState::FrontendUpdateSubState(const TaskList& current)
    : PageRunner(current, StringHash(kLuaState)), m_controls(Ui())
{
    // The tick order is controllers, achievements, the menu update, popups, session changes,
    // drawing, and then error popup preparation. Drawing comes after the updates, so each frame
    // shows the state after this tick's input. The test expects exactly these seven tasks.
    OwnList()->Add(std::make_shared<ControllerUpdateStep>());
    OwnList()->Add(std::make_shared<AchievementStep>());
    OwnList()->Add(std::make_shared<FrontendUpdateStep>(*this));
    OwnList()->Add(std::make_shared<MenusPopupStep>());
    OwnList()->Add(std::make_shared<SessionChangeStep>());
    OwnList()->Add(std::make_shared<FrontendDrawStep>(Ui()));
    OwnList()->Add(std::make_shared<ErrorPopupPrepareStep>());
    // The music is requested only when a game application exists.
    if (cPRGame* application = cPRGame::Instance())
        application->RequestMusicCue(kFrontendMusic, true);
    // The classes are registered before the scripts run, because the scripts use them.
    // BindFrontendClass returns false for any name in this list it does not handle itself, such as
    // "UiSprite".
    Pages().Classes().AddByName(
        {"UiHighlightScrollGroup", "UiHighlightGroup", "Playlist", "PlayerSettings", "UiGroup", "UiAppearenceGroup",
         "UiGridGroup", "UiScrollGroup", "UiDisplayGroup", "UiSprite", "UserInterfaceSystem", "UiControlManager",
         "UiFont", "GameContent", "GameSettings", "PlayerStatistics", "GameSession", "StatsManager", "UnlockManager",
         "MusicManager", "CampaignManager"},
        Ui(), BindFrontendClass);
    GameSessionClass::SetFrontendUi(Pages().SharedUi());
    // Set before the scripts and globals run, so pages shown while the menus are being built are
    // reported too.
    Ui().reportShownPages = true;
    Pages().RunScripts(kScripts);
    Pages().CallGlobals(kGlobals);
    // Runs after the globals, so the pages and the "showCareerEnd" global already exist.
    ShowCareerEndOnce();
    Ui().RefreshTicker(0);
    // Trims the slot list to its first entry: three slots become one, while zero or one slots stay
    // as they are.
    if (PlayerSettingsSystem* players = PlayerSettingsSystem::Instance(); players != nullptr && players->Slots.size() > 1)
        players->Slots.resize(1);
}

void FrontendUpdateSubState::ShowCareerEndOnce()
{
    cUnlockManager* unlocks = cUnlockManager::Instance();
    // Nothing happens when there is no unlock manager or when the finished-career mark is not new.
    if (unlocks == nullptr || !unlocks->IsNewUnlock(unlock::kCareerFinished))
        return;
    // The mark is cleared before the script is called, so the page is not shown again even when
    // there is no script system to show it now.
    unlocks->ClearNewUnlock(unlock::kCareerFinished);
    if (ScriptSystem* scripts = ScriptSystem::Instance())
        scripts->CallGlobal(Pages().LuaStateId(), "showCareerEnd", {}, nullptr);
}

// Matches the name against each bound class's kName and adds that class to the set. Any other name
// returns false and adds nothing.
bool BindFrontendClass(std::string_view name, ScriptClassSet& set)
{
    if (name == PlaylistClass::kName)
        set.Add<PlaylistClass>();
    else if (name == UiControlManagerScript::kName)
        set.Add<UiControlManagerScript>();
    else if (name == GameSessionClass::kName)
        set.Add<GameSessionClass>();
    else if (name == PlayerSettingsClass::kName)
        set.Add<PlayerSettingsClass>();
    else if (name == CampaignManagerScript::kName)
        set.Add<CampaignManagerScript>();
    else if (name == UnlockManagerScript::kName)
        set.Add<UnlockManagerScript>();
    else if (name == GameContentScript::kName)
        set.Add<GameContentScript>();
    else if (name == StatsManagerScript::kName)
        set.Add<StatsManagerScript>();
    else if (name == PlayerStatisticsScript::kName)
        set.Add<PlayerStatisticsScript>();
    else if (name == GameSettingsClass::kName)
        set.Add<GameSettingsClass>();
    else if (name == MusicManagerScript::kName)
        set.Add<MusicManagerScript>();
    else
        return false;
    return true;
}

uint32_t FrontendUpdateStep::Execute()
{
    const float now = GameClockSeconds();
    // The first run uses 0.1 s. Later runs use the clock difference: if the previous run read 5.20
    // and this one reads 5.25, dt is 0.05. If the clock itself reads 0 at a later run, the next
    // run falls back to 0.1 again.
    const float dt = m_previous == 0.0f ? kFirstFrameTime : now - m_previous;
    // Control input is read before the pages update, and the pages update before the script's
    // "update", so the script sees this tick's input and page state.
    m_runner.Controls().Update();
    m_runner.Ui().Update(dt);
    // The script's "update" is called only while the runner's Lua state exists.
    if (ScriptSystem* scripts = ScriptSystem::Instance(); scripts != nullptr && m_runner.Pages().LuaState() != nullptr)
        scripts->CallGlobal(m_runner.Pages().LuaStateId(), "update", {}, nullptr);
    // The reading is stored after the updates, so the next run's dt covers exactly one tick.
    m_previous = now;
    return kTaskGoOn;
}

uint32_t FrontendDrawStep::Execute()
{
    // Draws only this runner's user interface system.
    DrawUserInterfaceFrame({&m_ui});
    return kTaskGoOn;
}
