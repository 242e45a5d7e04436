/*
 * Drives the game layer each tick and files race systems. Construction registers the top-level
 * states and queues LogoState's push. Update ticks the clocks, runs the states, works through the
 * requests and records the time the tick took. The free functions reach the single instance, and
 * only AddGameSystem creates it.
 */
#include "game/ui/game_system.h"

#include "engine/platform/string_hash.h"
#include "game/states/frontend_state.h"
#include "game/states/game_state.h"
#include "game/states/lobby_state.h"
#include "game/states/logo_state.h"
#include "game/states/start_state.h"
#include "game/states/state_frame_time.h"
#include "game/ui/base/game_names.h"
#include "game/ui/base/game_timer.h"

namespace {

// The arguments are taken by reference and passed on to make_shared as lvalues.
template <class State, class... Arguments>
void Register(StateMachine& states, uint32_t id, Arguments&... arguments)
{
    states.RegisterState(std::make_shared<State>(arguments...), id);
}

}  // namespace

// The base framework is built first, so the main clock comes before the game clock in the set and
// ticks before it.
GameSystem::GameSystem() : m_gameClock(Clocks())
{
    RegisterStates();
}

void GameSystem::RegisterStates()
{
    StateMachine& states = States();
    Register<LogoState>(states, kLogoStateId, states.Requests());
    Register<StartState>(states, kStartStateId);
    Register<FrontendState>(states, kFrontendStateId);
    Register<LobbyState>(states, kLobbyStateId);
    Register<GameState>(states, kGameStateId);
    states.Requests().PushBack({StateRequest::kPush, kLogoStateId, 0.0f});
}

GameSystem::~GameSystem() = default;

void GameSystem::Update()
{
    ClockSet& clocks = Clocks();
    clocks.Tick();
    SetStateFrameTime(MainClock().LastDelta());
    States().UpdateStates();
    States().Update(MainClock().LastDelta());
    // Seconds since this tick began: for example, an offset of 2, a timer at 12.01 and a tick time
    // of 10 give 0.01.
    clocks.SetTimeSpent(GameTimerElapsed() - clocks.StartOffset() - clocks.CurrentTickTime());
}

std::shared_ptr<ComponentSystemBase> GetGameSystem(uint32_t id)
{
    const GameSystem* game = GameSystem::Instance();
    return game != nullptr ? game->GetGameSystem(id) : nullptr;
}

bool HasGameSystem(uint32_t id)
{
    const GameSystem* game = GameSystem::Instance();
    return game != nullptr && game->HasGameSystem(id);
}

void AddGameSystem(uint32_t id, std::shared_ptr<ComponentSystemBase> system)
{
    // Create returns the existing instance when there is one and keeps its first id.
    if (GameSystem* game = GameSystem::Create(StringHash(GameSystem::kName)))
        game->AddGameSystem(id, std::move(system));
}

void RemoveGameSystem(uint32_t id)
{
    if (GameSystem* game = GameSystem::Instance())
        game->RemoveGameSystem(id);
}
