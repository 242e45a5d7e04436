/*
 * HudControlManager runs a race's HUD pages for its GameState. LoadHudPagesStep calls StartRace
 * once; StartRace loads the HUD package and builds the script pages. Each Execute then picks what
 * to update from the race record's phase flags: the start page, the race HUD, the finished state
 * or the race-over pages. EndRace, which the destructor also calls, discards the pages, drains the
 * start-light messages, releases the status list and unloads the package. RaceHudInterface reaches
 * the HUD's interface through the registered GameState.
 */
#include "game/states/hud/hud_control_manager.h"

#include "engine/core/resources/resource_manager.h"
#include "game/app/pr_game.h"
#include "game/app/required_package.h"
#include "game/frontend/current_race.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/race_end_pages_input.h"
#include "game/frontend/race_settings.h"
#include "game/states/frontend/frontend_input_names.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/page_scripts.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_control_script.h"
#include "game/states/hud/hud_scripts.h"
#include "game/states/race_flow/race_control.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_messages.h"
#include "game/states/state_frame_time.h"
#include "game/ui/base/race_page_names.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"
#include "game/ui/state/state_machine.h"
#include "game/ui/state/run_report.h"
#include "game/ui/user_interface_system.h"

#include <string_view>

namespace {

// Music cues passed to the game's RequestMusicCue.
constexpr int32_t kRaceWinMusic = 5;
constexpr int32_t kRaceEndMusic = 6;
// A local finish position below this gets the win cue.
constexpr uint32_t kRaceWinPlaces = 4;

// The pages whose opening the run report shows.
constexpr const char* kReportedPages[] = {"HUD_PAGE",   "RACE_START_PAGE",       "RACE_OUTRO_PAGE",
                                          "RESULTS_PAGE", "END_RACE_LAUREL_PAGE", "CHAMPIONSHIP_RESULTS_PAGE",
                                          "LAUREL_PAGE",  "TIME_TRIAL_SUMMARY",   "RACE_UNLOCK",
                                          "CHAMP_TROPHY_PAGE"};

constexpr const char* kSharedScripts[] = {"game/script/trackdescriptions.lua", "game/script/commonfunctions.lua"};
constexpr HudScript kPageScripts[] = {{"game/script/hud/flyby.lua", "createFlyByPage"},
                                      {"game/script/hud/racestartpage.lua", "createRaceStartPage"},
                                      {"game/script/hud/raceoutropage.lua", "createRaceOutroPage"}};

// The HUD's own script class is bound here; every other name falls through to the front-end
// bindings.
bool BindHudClass(std::string_view name, ScriptClassSet& set)
{
    if (name == HudControlManagerScript::kName) {
        set.Add<HudControlManagerScript>();
        return true;
    }
    return BindFrontendClass(name, set);
}

void RequestMusic(int32_t cue)
{
    if (cPRGame* game = cPRGame::Instance())
        game->RequestMusicCue(cue, false);
    // Any cue other than the win cue is reported as "Race End".
    ReportRun("race music %s", cue == kRaceWinMusic ? "Race Win" : "Race End");
}

// The defaults, standard mode and single game type, stand when there is no playlist or current
// race.
struct RaceSelection {
    uint32_t mode = kRaceModeStandard;
    uint32_t gameType = kGameTypeSingle;
    uint32_t raceCount = 0;
    uint32_t raceIndex = 0;
    const PlaylistRace* race = nullptr;
};

RaceSelection CurrentSelection()
{
    RaceSelection selection;
    selection.gameType = PlaylistGameType();
    if (const PlaylistSystem* playlist = PlaylistSystem::Instance()) {
        selection.raceCount = uint32_t(playlist->Data.races.size());
        selection.raceIndex = playlist->Data.currentRaceIndex;
    }
    selection.race = CurrentRace();
    if (selection.race != nullptr)
        selection.mode = selection.race->settings.raceMode;
    return selection;
}

}  // namespace

HudControlManager::HudControlManager(GameState& state) : m_state(state)
{
    // Calling the getters makes both lists exist before anything drains them.
    GetHudStatusDisplayMessageQueue();
    GetStartLightChangeMessageQueue();
}

HudControlManager::~HudControlManager()
{
    EndRace();
}

void HudControlManager::EndRace()
{
    // Without pages, the HUD was never started or has already ended, so a second call, such as the
    // one from the destructor, does nothing.
    if (m_pages == nullptr)
        return;
    // The medal icons are unhooked from the interface before the pages that own it are destroyed.
    SetMedalIconTarget(nullptr);
    m_medalIcons.SetUi(nullptr);
    m_endPages.reset();
    m_pages.reset();
    // Leftover start-light messages are discarded so that the next race does not see them.
    MessageQueue<StartLightChangeMessage> lights(GetStartLightChangeMessageQueue());
    while (lights.Pop() != nullptr) {
    }
    ReleaseHudStatusDisplayMessageQueue();
    if (cResourceManager* resources = cResourceManager::Instance())
        resources->UnloadPackage(cString(kPackage));
}

UserInterfaceSystem* HudControlManager::Ui() const
{
    return m_pages != nullptr ? &m_pages->Ui() : nullptr;
}

void HudControlManager::ResetRaceState()
{
    m_hudPageShown = false;
    m_raceOverShown = false;
    m_leaderboardError = LeaderboardErrorPrompt();
    m_rivals = TimeTrialRivals();
    m_goIconTimer = 0.0f;
    m_goIconHidden = false;
    m_statusTimers.fill(0.0f);
    m_reportedPage = 0;
    m_panels.Reset();
    m_boards.Reset();
}

void HudControlManager::StartRace()
{
    // Loading runs between starting and stopping the render thread.
    cPRGame* game = cPRGame::Instance();
    if (game != nullptr)
        game->StartRenderThread(0);
    ResetRaceState();
    if (cResourceManager* resources = cResourceManager::Instance()) {
        // The menu package is unloaded before the HUD package is loaded.
        resources->UnloadPackage(cString("uimenu"));
        LoadRequiredPackage(kPackage);
    }
    LoadHudPages();
    m_medalIcons.SetUi(Ui());
    SetMedalIconTarget(&m_medalIcons);
    if (game != nullptr)
        game->StopRenderThread();
}

void HudControlManager::LoadHudPages()
{
    // The old pages are destroyed before new ones are made.
    m_pages.reset();
    m_pages = std::make_unique<PageScripts>(StringHash(kLuaState));
    m_endPages = std::make_shared<RaceEndPagesController>(m_pages->SharedUi());
    m_endPages->Input().actions = {&AwardChampionshipPoints, &HudRequestNextRace, [](int32_t sound) {
                                       if (cPRGame* game = cPRGame::Instance())
                                           game->UISounds().Play(sound);
                                   }};
    m_pages->Classes().AddByName({"UiHighlightScrollGroup", "UiHighlightGroup", "Playlist", "UiGroup", "UiAppearenceGroup",
                                  "UiGridGroup", "UiScrollGroup", "UiDisplayGroup", "UiSprite", "UiFont",
                                  "UserInterfaceSystem", "HudControlManager", "GameSettings", "GameContent",
                                  "PlayerStatistics", "UnlockManager"},
                                 m_pages->Ui(), BindHudClass);
    // The shared scripts and initialiseSelection run first; then the fixed page scripts, then the
    // mode's scripts, each file followed by its create function.
    m_pages->RunScripts(kSharedScripts);
    const char* const initialise[] = {"initialiseSelection"};
    m_pages->CallGlobals(initialise);

    const RaceSelection selection = CurrentSelection();
    std::vector<HudScript> scripts(std::begin(kPageScripts), std::end(kPageScripts));
    const std::vector<HudScript> modeScripts = HudModeScripts(selection.mode, selection.gameType, selection.raceCount);
    scripts.insert(scripts.end(), modeScripts.begin(), modeScripts.end());
    for (const HudScript& script : scripts) {
        const char* const file[] = {script.file};
        m_pages->RunScripts(file);
        const char* const function[] = {script.function};
        m_pages->CallGlobals(function);
        // The fly-by page needs one more global call after it is created.
        if (std::string_view(script.function) == "createFlyByPage") {
            const char* const flyBy[] = {"initialiseFlyBy"};
            m_pages->CallGlobals(flyBy);
        }
    }
}

uint32_t HudControlManager::Execute()
{
    UserInterfaceSystem* ui = Ui();
    // Until StartRace has built pages, Execute does nothing but keep the task going.
    if (ui == nullptr)
        return kTaskGoOn;
    const float dt = StateFrameTime();
    RaceData& race = *m_state.GetRaceData();
    m_rivals.Update(race);
    // The interface still updates during the fly-by; only the phase updates are skipped.
    if (race.flyByRunning == 0) {
        if (race.countdownRunning == 1)
            m_panels.UpdateRaceStartPage(*ui, dt);
        else if (race.raceFinished == 0)
            UpdateRaceHud(dt);
        else if (race.raceOver != 0)
            UpdateRaceOverPages(race, dt);
        else
            UpdateRaceFinished(race, dt);
    }
    ui->Update(dt);
    ReportPageChange();
    return kTaskGoOn;
}

void HudControlManager::UpdateRaceHud(float dt)
{
    UserInterfaceSystem& ui = *Ui();
    const RaceSelection selection = CurrentSelection();
    if (!m_hudPageShown) {
        m_hudPageShown = true;
        ui.changeToPage(kHudPageId);
        PlayUiSound(selection.mode == kRaceModeTimeTrial ? cUISounds::kBeepGoTimeTrial : cUISounds::kBeepGo);
    }
    m_goIconTimer += dt;
    // The go icon is hidden once, more than 1 s after the HUD page first shows.
    if (!m_goIconHidden && m_goIconTimer > 1.0f) {
        m_goIconHidden = true;
        ShowHudItem(ui, StringHash("goIcon"), false);
    }
    UpdateStatusLines(dt);
    const RaceData& race = *m_state.GetRaceData();
    const RaceSettings settings = selection.race != nullptr ? selection.race->settings : RaceSettings();
    m_panels.Update({ui, race, selection.mode, selection.gameType, settings.lapCount, settings.reverse == 0, dt, &m_rivals});
    RunEndPagesInput(race);
}

void HudControlManager::UpdateStatusLines(float dt)
{
    UserInterfaceSystem& ui = *Ui();
    // Each message takes the first idle status line; if every line is busy, the message has
    // already been popped and is dropped.
    MessageQueue<HudStatusDisplayMessage> messages(GetHudStatusDisplayMessageQueue());
    while (const std::shared_ptr<HudStatusDisplayMessage> message = messages.Pop()) {
        for (std::size_t line = 0; line < m_statusTimers.size(); ++line) {
            if (m_statusTimers[line] > 0.0f)
                continue;
            SetHudWideText(ui, kStatusLineIds[line], message->text);
            ShowHudItem(ui, kStatusLineIds[line], true);
            m_statusTimers[line] = kStatusLineSeconds;
            break;
        }
    }
    for (std::size_t line = 0; line < m_statusTimers.size(); ++line) {
        if (m_statusTimers[line] <= 0.0f)
            continue;
        // Lines count down by dt and hide at or below 0; the timer is set to exactly 0 so the line
        // counts as free again.
        m_statusTimers[line] -= dt;
        if (m_statusTimers[line] <= 0.0f) {
            ShowHudItem(ui, kStatusLineIds[line], false);
            m_statusTimers[line] = 0.0f;
        }
    }
}

void HudControlManager::UpdateRaceFinished(RaceData& race, float dt)
{
    UserInterfaceSystem& ui = *Ui();
    const RaceSelection selection = CurrentSelection();
    // In single-player games the race HUD keeps updating after the finish.
    if (selection.gameType == kGameTypeSingle)
        UpdateRaceHud(dt);
    if (!m_raceOverShown) {
        m_raceOverShown = true;
        if (selection.gameType != kGameTypeSingle)
            ui.changeToPage(kRaceOutroPageId);
        else
            ShowHudItem(ui, StringHash("raceOver"), true);
        ReportRun("race hud raceOver");
        // The music is requested once per race, together with the race-over page or item.
        const uint32_t place = GetLocalFinishPosition(race);
        RequestMusic(place < kRaceWinPlaces ? kRaceWinMusic : kRaceEndMusic);
    }
    const cPRGame* game = cPRGame::Instance();
    // While the game reports a leaderboard error, the prompt decides the end: when its update
    // returns true, the race is marked over, since the finish countdown will not end it.
    if (game != nullptr && game->LeaderboardError &&
        m_leaderboardError.Update(ui, race.endCountdown, GameControllers(), LeadControllerSlot()))
        race.raceOver = 1;
}

void HudControlManager::UpdateRaceOverPages(const RaceData& race, float dt)
{
    const RaceSelection selection = CurrentSelection();
    RaceOverContext context{*Ui(),
                            race,
                            m_endPages->Input(),
                            selection.mode,
                            selection.gameType,
                            selection.raceCount,
                            selection.raceIndex,
                            0,
                            selection.race != nullptr ? selection.race->trackName : std::string(),
                            LeadControllerSlot(),
                            dt};
    context.rivals = &m_rivals;
    m_boards.UpdateRaceOverPages(context);
}

void HudControlManager::RunEndPagesInput(const RaceData& race)
{
    if (m_endPages != nullptr)
        m_endPages->Input().Update(LeadControllerSlot(), race.raceOver != 0);
}

void HudControlManager::ReportPageChange()
{
    // Only a change of page is handled; a page not in the list is remembered but not reported.
    const uint32_t page = Ui()->GetCurrentPageId();
    if (page == m_reportedPage)
        return;
    m_reportedPage = page;
    for (const char* name : kReportedPages) {
        if (StringHash(name) == page)
            ReportRun("race hud page %s", name);
    }
}

UserInterfaceSystem* RaceHudInterface()
{
    GameSystem* game = GameSystem::Instance();
    if (game == nullptr)
        return nullptr;
    // The state is looked up by the hash of its name; a missing state or HUD gives null.
    const auto state = std::dynamic_pointer_cast<GameState>(game->States().GetState(StringHash(GameState::kName)));
    return state != nullptr && state->hudControlManager != nullptr ? state->hudControlManager->Ui() : nullptr;
}

uint32_t LoadHudPagesStep::Execute()
{
    // StartRace runs only on the first Execute; later calls return done at once.
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    if (m_state.hudControlManager != nullptr)
        m_state.hudControlManager->StartRace();
    SetStatus(kTaskDone);
    return kTaskDone;
}
