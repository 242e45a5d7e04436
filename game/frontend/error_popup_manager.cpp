#include "game/frontend/error_popup_manager.h"

#include "engine/platform/string_hash.h"
#include "game/states/frontend_state.h"
#include "game/states/game_state.h"
#include "game/states/start_state.h"
#include "game/ui/game_system.h"

ErrorPopupManager& ErrorPopupManager::GetInstance()
{
    static ErrorPopupManager manager;
    return manager;
}

void ErrorPopupManager::ShowError(int32_t error)
{
    if (m_shown <= error)
        return;
    m_shown = error;
    m_history.push_back(error);
}

bool ErrorPopupManager::IsHostReady()
{
    const GameSystem* game = GameSystem::Instance();
    if (game == nullptr)
        return false;
    const uint32_t top = game->States().GetCurrentStateId();
    return top == StringHash(StartState::kName) || top == StringHash(FrontendState::kName) ||
           top == StringHash(GameState::kName);
}
