/*
 * Sets the race flow up on entering the game state and tears it down on leaving. Enter draws a
 * loading frame, enters the owned systems, drops the state's current task list and hosts an
 * offline session when needed. It then points the leaderboard at the coming race, creates the HUD
 * and pause control managers, and finally pushes the race entry runner. Exit leaves the systems,
 * ends and drops the managers, and empties the pending session-change messages. InstallRaceFlow
 * shares one set-up object as the default and with any GameState already registered.
 */
#include "game/states/race_flow/race_flow_set_up.h"

#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/offline_session.h"
#include "game/session/session_manager.h"
#include "game/states/game_session_change.h"
#include "game/states/frontend/ui_frame.h"
#include "game/states/hud/hud_control_manager.h"
#include "game/states/pause/pause_menu.h"
#include "game/states/pause/pause_menu_control_manager.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_runners.h"
#include "game/ui/game_system.h"
#include "game/ui/state/state_machine.h"

namespace {

// An offline race entered without a session runs in one that this machine hosts for the local
// players.
void HostOfflineRaceWithoutSession()
{
    SessionManager* manager = SessionManager::Instance();
    // Nothing is hosted when a session already exists or the game is online.
    if (manager == nullptr || manager->CurrentSession != nullptr || PlaylistGameType() == kGameTypeOnline)
        return;
    std::vector<LocalRacer> racers;
    if (const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance()) {
        for (const PlayerSlot& slot : settings->Slots) {
            LocalRacer racer{slot.playerKey, {}};
            // Each byte of the display name becomes one UTF-16 unit, read as unsigned so that
            // bytes above 127 stay below 256.
            for (const char c : slot.displayName)
                racer.name.push_back(char16_t(uint8_t(c)));
            racers.push_back(std::move(racer));
        }
    }
    HostOfflineSession(*manager, racers);
}

}  // namespace

void RaceFlowSetUp::Enter(GameState& state)
{
    DrawLoadingFrame();
    m_systems.Enter(state);
    state.PopTaskList();
    HostOfflineRaceWithoutSession();
    // The leaderboard pages open on the board of the race about to be driven.
    if (GameContentSystem* content = GameContentSystem::Instance())
        content->SetLeaderboardFromCurrentRace();
    state.hudControlManager = std::make_shared<HudControlManager>(state);
    state.pauseMenuControlManager = std::make_shared<PauseMenuControlManager>(state);
    PushRaceEntryRunner(state);
}

void RaceFlowSetUp::Exit(GameState& state)
{
    m_systems.Exit(state);
    // The HUD manager is told the race ended before its reference is dropped.
    if (state.hudControlManager != nullptr)
        state.hudControlManager->EndRace();
    state.hudControlManager.reset();
    state.pauseMenuControlManager.reset();
    // A "ready" of the race's session still pending must not start another race from the menus.
    MessageQueue<GameSessionChangeMessage> changes(GetGameSessionChangeMessageQueue());
    // Popping until nothing is returned discards every queued session change.
    while (changes.Pop() != nullptr) {
    }
}

void InstallRaceFlow()
{
    const auto setUp = std::make_shared<RaceFlowSetUp>();
    // The same instance becomes the default and, if a GameState is already registered, that
    // state's set-up too.
    GameState::SetDefaultRaceSetUp(setUp);
    InstallPauseMenu();
    GameSystem* system = GameSystem::Instance();
    // Without a game system only the default and the pause menu are installed.
    if (system == nullptr)
        return;
    const auto state = std::dynamic_pointer_cast<GameState>(system->States().GetState(StringHash(GameState::kName)));
    if (state != nullptr)
        state->SetRaceSetUp(setUp);
}
