/*
 * Keeps the one session-change pending list, made empty on its first call.
 */
#include "game/states/game_session_change.h"

PendingList<GameSessionChangeMessage>& GetGameSessionChangeMessageQueue()
{
    static PendingList<GameSessionChangeMessage> queue;
    return queue;
}
