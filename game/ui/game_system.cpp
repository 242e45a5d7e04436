#include "game/ui/game_system.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/states/frontend_state.h"
#include "game/states/game_state.h"
#include "game/states/lobby_state.h"
#include "game/states/logo_state.h"
#include "game/states/start_state.h"

GameSystem::GameSystem() : Controllers(std::make_shared<ControllerManager>())
{
    RegisterState(std::make_shared<LogoState>());
    RegisterState(std::make_shared<StartState>());
    RegisterState(std::make_shared<FrontendState>());
    RegisterState(std::make_shared<LobbyState>());
    RegisterState(std::make_shared<GameState>());
    RequestState(RequestKind::Push, StringHash(LogoState::kName));
}

GameSystem::~GameSystem() = default;

void GameSystem::Update()
{
    GameClock += FrameTime;
    UpdateStates();
    RunRequests(FrameTime);
}

std::shared_ptr<ComponentSystemBase> GetGameSystem(uint32_t id)
{
    const GameSystem* game = GameSystem::Instance();
    if (game == nullptr)
        return nullptr;
    const auto found = game->Systems.find(id);
    return found != game->Systems.end() ? found->second : nullptr;
}

void AddGameSystem(uint32_t id, std::shared_ptr<ComponentSystemBase> system)
{
    if (GameSystem* game = GameSystem::Create(StringHash(GameSystem::kName)))
        game->Systems[id] = std::move(system);
}

void RemoveGameSystem(uint32_t id)
{
    if (GameSystem* game = GameSystem::Instance())
        game->Systems.erase(id);
}
