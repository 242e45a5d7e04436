/*
 * Small lookups shared by the race flow: the current session, the playlist's game type and racer
 * count, each with a fixed fallback when its singleton is missing, and the two ways out to
 * FrontendState.
 */
#include "game/states/race_flow/race_flow_context.h"

#include "engine/platform/string_hash.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/states/race_flow/race_grid.h"
#include "game/ui/game_system.h"
#include "game/ui/state/state_machine.h"

std::shared_ptr<PeerSession> CurrentRaceSession()
{
    const SessionManager* manager = SessionManager::Instance();
    return manager != nullptr ? manager->CurrentSession : nullptr;
}

uint32_t PlaylistGameType()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    // No playlist counts as a single-player game.
    return playlist != nullptr ? playlist->Data.valueA : kGameTypeSingle;
}

int32_t PlaylistRacerCount()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    // Example: valueB 0 and valueC 4 give 4; valueB 12 and valueC 0 give kGridSlotCount.
    const auto within = [](uint32_t n) { return n >= 1 && n <= uint32_t(kGridSlotCount); };
    if (playlist != nullptr && within(playlist->Data.valueB))
        return int32_t(playlist->Data.valueB);
    const uint32_t capacity = playlist != nullptr ? playlist->Data.valueC : 0;
    return within(capacity) ? int32_t(capacity) : kGridSlotCount;
}

void LeaveRaceToFrontend()
{
    if (GameSystem* system = GameSystem::Instance())
        system->States().Requests().PushBack({StateRequest::kChange, StringHash("FrontendState"), 0.0f});
}

void AbandonRaceToFrontend()
{
    // The session is left before the state change is queued; without a session manager only the
    // change is queued.
    if (GameSessionManager* sessions = GameSessionManager::Instance())
        LeaveGameSession(*sessions, kLeaveWithoutStatistics);
    LeaveRaceToFrontend();
}
