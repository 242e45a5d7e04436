/*
 * Builds the lobby's runner. It binds the sixteen script classes to its UI before any script runs,
 * runs the common functions, calls "initialiseSelection" before the lobby scripts load, then calls
 * the page builders. Each frame its task list updates the controllers, then LobbyUpdateStep
 * updates the controls, the UI and the script. LobbySessionStep then decides whether to leave the
 * lobby, by the session's ready sync point and by the queued session-change messages, and the
 * render step draws the frame.
 */
#include "game/states/frontend/lobby_page_runner.h"

#include "engine/platform/string_hash.h"
#include "game/session/session_manager.h"
#include "game/session/sync_point.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/session_lost_popup.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_frame.h"
#include "game/states/frontend_state.h"
#include "game/states/game_session_change.h"
#include "game/states/game_state.h"
#include "game/states/state_frame_time.h"
#include "game/ui/game_system.h"

#include <array>

namespace {

void RequestChange(const char* state)
{
    // Without a GameSystem no change is requested.
    if (GameSystem* game = GameSystem::Instance())
        game->States().Requests().PushBack({StateRequest::kChange, StringHash(state), 0.0f});
}

}  // namespace

LobbyPageRunner::LobbyPageRunner(const TaskList& current)
    : PageRunner(current, StringHash(kLuaState)), m_controls(Ui())
{
    OwnList()->Add(std::make_shared<ControllerUpdateStep>());
    OwnList()->Add(std::make_shared<LobbyUpdateStep>(*this));
    OwnList()->Add(std::make_shared<LobbySessionStep>());
    OwnList()->Add(std::make_shared<LobbyRenderStep>(Ui()));
    Pages().Classes().AddByName({"UiHighlightScrollGroup", "UiHighlightGroup", "Playlist", "PlayerSettings", "UiGroup",
                                 "UiAppearenceGroup", "UiGridGroup", "UiScrollGroup", "UiDisplayGroup", "UiSprite",
                                 "UserInterfaceSystem", "UiControlManager", "UiFont", "GameContent", "GameSession",
                                 "GameSettings"},
                                Ui(), BindFrontendClass);
    Pages().RunScripts(std::array{"game/script/commonfunctions.lua"});
    Pages().CallGlobals(std::array{"initialiseSelection"});
    Pages().RunScripts(std::array{"game/script/lobby/backgroundpage.lua", "game/script/lobby/lobbypage.lua",
                                  "game/script/lobby/carselectpopuppage.lua"});
    Pages().CallGlobals(std::array{"createBackgroundPage", "createLobbyPage", "createCarSelectPopupPage"});
}

uint32_t LobbyUpdateStep::Execute()
{
    m_runner.Controls().Update();
    m_runner.Ui().Update(StateFrameTime());
    m_runner.Pages().CallGlobals(std::array{"update"});
    return kTaskGoOn;
}

uint32_t LobbySessionStep::Execute()
{
    uint32_t status = kTaskGoOn;
    SessionManager* sessions = SessionManager::Instance();
    // A missing session manager is treated the same as having no current session.
    const std::shared_ptr<PeerSession> session = sessions != nullptr ? sessions->CurrentSession : nullptr;
    if (session == nullptr) {
        RequestChange(FrontendState::kName);
    } else {
        const std::shared_ptr<SyncPoint> ready = session->GetSyncPoint(StringHash(LobbyPageRunner::kReadySyncPoint));
        // A missing sync point, or one with nobody left waiting, means the race starts: GameState
        // is requested and the step stops.
        if (ready == nullptr || ready->waiting_.empty()) {
            RequestChange(GameState::kName);
            status = kTaskStop;
        }
    }
    // The change messages are drained on every frame, even after a change was already requested
    // this frame.
    MessageQueue<GameSessionChangeMessage> messages(GetGameSessionChangeMessageQueue());
    while (const std::shared_ptr<GameSessionChangeMessage> message = messages.Pop()) {
        if (message->code != GameSessionChangeMessage::kLost && message->code != GameSessionChangeMessage::kEnded)
            continue;
        // Lost, not left: the player is told why, as a racer who loses the session is.
        if (!message->why.empty() && status != kTaskStop)
            TellLobbyLost(message->why);
        RequestChange(FrontendState::kName);
        status = kTaskStop;
    }
    return status;
}

uint32_t LobbyRenderStep::Execute()
{
    DrawUserInterfaceFrame({&m_ui});
    return kTaskGoOn;
}
