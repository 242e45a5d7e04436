#include "game/states/race_flow/race_flow_set_up.h"

#include "engine/platform/string_hash.h"
#include "game/states/race_flow/race_runners.h"
#include "game/ui/game_system.h"
#include "game/ui/state/state_machine.h"

void RaceFlowSetUp::Enter(GameState& state)
{
    m_systems.Enter(state);
    state.PopTaskList();
    PushRaceEntryRunner(state);
}

void RaceFlowSetUp::Exit(GameState& state)
{
    m_systems.Exit(state);
}

void InstallRaceFlow()
{
    const auto setUp = std::make_shared<RaceFlowSetUp>();
    GameState::SetDefaultRaceSetUp(setUp);
    GameSystem* system = GameSystem::Instance();
    if (system == nullptr)
        return;
    const auto state = std::dynamic_pointer_cast<GameState>(system->States().GetState(StringHash(GameState::kName)));
    if (state != nullptr)
        state->SetRaceSetUp(setUp);
}
