/*
 * Builds the framework's parts in member order: the timer starts inside the initialiser list, so
 * its elapsed time is the clock set's offset before the main clock joins that set.
 */
#include "game/ui/game_framework.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_device_manager.h"
#include "game/ui/base/game_timer.h"

namespace {

float StartTimer()
{
    StartGameTimer();
    return GameTimerElapsed();
}

}  // namespace

GameFramework::GameFramework()
    : m_clocks(StartTimer()),
      m_mainClock(m_clocks),
      m_controllers(std::make_shared<ControllerManager>()),
      m_deviceManager(std::make_shared<InputDeviceManager>())
{
    m_controllers->SetDeviceManager(m_deviceManager);
}

GameFramework::~GameFramework() = default;

std::shared_ptr<ComponentSystemBase> GameFramework::GetGameSystem(uint32_t id) const
{
    const auto found = m_systems.find(id);
    // Uses find, so a missing id adds no empty entry to the map.
    return found != m_systems.end() ? found->second : nullptr;
}

void GameFramework::AddGameSystem(uint32_t id, std::shared_ptr<ComponentSystemBase> system)
{
    m_systems[id] = std::move(system);
}
