#include "game/states/game_state.h"

std::shared_ptr<RaceSetUp>& GameState::DefaultRaceSetUp()
{
    static std::shared_ptr<RaceSetUp> setUp;
    return setUp;
}

void GameState::Enter(uint32_t /*previousStateId*/)
{
    if (m_setUp != nullptr)
        m_setUp->Enter(*this);
}

void GameState::Exit(uint32_t /*stateId*/)
{
    if (m_setUp != nullptr)
        m_setUp->Exit(*this);
}

RaceData* GameState::GetRaceData()
{
    if (m_raceData == nullptr)
        m_raceData = std::make_shared<RaceData>();
    return m_raceData.get();
}
