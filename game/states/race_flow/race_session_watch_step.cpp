#include "game/states/race_flow/race_session_watch_step.h"

#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/states/game_session_change.h"
#include "game/states/race_flow/race_flow_context.h"

uint32_t RaceSessionWatchStep::Execute()
{
    if (GameSessionManager* manager = GameSessionManager::Instance())
        UpdateSessionCars(*manager);
    uint32_t result = kTaskGoOn;
    MessageQueue<GameSessionChangeMessage> changes(GetGameSessionChangeMessageQueue());
    while (const std::shared_ptr<GameSessionChangeMessage> change = changes.Pop()) {
        if (change->code == GameSessionChangeMessage::kLost || change->code == GameSessionChangeMessage::kEnded) {
            LeaveRaceToFrontend();
            result = kTaskStop;
        }
    }
    return result;
}
