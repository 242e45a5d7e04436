/*
 * Binds the Lua methods of the HUD's script class and moves the player from a finished race to the
 * next one. A state change requested from Lua goes onto the game system's state-request queue and
 * takes effect later. HudNextRace reads the playlist's race list and current index and the
 * registered GameState's result rows. It then either ends the playlist or advances the index,
 * carries the finishers' names over and requests the next race. When a global instance is absent,
 * only the part that needs it is skipped.
 */
#include "game/states/hud/hud_control_script.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/states/game_state.h"
#include "game/states/hud/result_boards.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_steps.h"
#include "game/states/race_set/race_system_set.h"
#include "game/ui/game_system.h"
#include "game/ui/state/state_machine.h"

namespace {

void QueueStateChange(uint32_t stateId)
{
    if (GameSystem* game = GameSystem::Instance())
        game->States().Requests().PushBack({StateRequest::kChange, stateId, 0.0f});
}

// Yields null both without a GameSystem and when the state registered under GameState's name is
// not a GameState, because the dynamic cast fails.
std::shared_ptr<GameState> FindGameState()
{
    GameSystem* game = GameSystem::Instance();
    if (game == nullptr)
        return nullptr;
    return std::dynamic_pointer_cast<GameState>(game->States().GetState(StringHash(GameState::kName)));
}

// Ends the playlist after its last race.
void FinishPlaylist(PlaylistSystem& playlist)
{
    SetMainCameraBlur(0.0f);
    if (GameSessionManager* sessions = GameSessionManager::Instance())
        LeaveGameSession(*sessions, 0);
    playlist.PlayerNames.clear();
    playlist.Players.clear();
    playlist.Data.flagA = 1;
}

}  // namespace

bool HudControlManagerScript::Bind(lua_State* L)
{
    // Each AddMethod result is and-ed in after the call, so every method is still attempted when
    // one fails, and EndRegistration runs whenever registration began.
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod(
        "changeToState",
        [](ScriptValueList& arguments, ScriptValueList&) { QueueStateChange(StringHash(arguments.StringAt(0))); },
        ScriptValueList::Of("s"), {});
    bound = AddMethod("nextRace", [](ScriptValueList&, ScriptValueList&) { HudNextRace(); }, {}, {}) && bound;
    EndRegistration();
    return bound;
}

void HudNextRace()
{
    if (GameSystem* game = GameSystem::Instance(); game != nullptr && game->Controllers() != nullptr)
        game->Controllers()->ClearDeviceOutputs();
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    if (playlist == nullptr)
        return;
    // For example, with three races and current index 2, current + 1 equals 3, which is the count,
    // so the playlist ends instead of advancing.
    const uint32_t count = uint32_t(playlist->Data.races.size());
    const uint32_t current = playlist->Data.currentRaceIndex;
    if (current + 1 == count) {
        FinishPlaylist(*playlist);
        return;
    }
    const std::shared_ptr<GameState> state = FindGameState();
    if (state != nullptr && PlaylistGameType() == kGameTypeOnline &&
        ResultBoards::RaceOwnSession(*state->GetRaceData()) == nullptr) {
        FinishPlaylist(*playlist);
        QueueStateChange(StringHash("FrontendState"));
        return;
    }
    if (current + 1 <= count)
        playlist->Data.currentRaceIndex = current + 1;
    if (state != nullptr) {
        // Reverse iteration stores the last result row first: rows [P1, P2, P3] give names [P3,
        // P2, P1].
        std::vector<std::u16string> names;
        const std::vector<RaceResultRow>& rows = state->GetRaceData()->resultRows;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            names.push_back(row->displayName);
        playlist->PlayerNames = std::move(names);
    }
    // Reached even without a GameState; only the name carry-over and the online check need one.
    RequestNextRace();
}

void HudRequestNextRace()
{
    if (FindGameState() != nullptr)
        RequestNextRace();
}
