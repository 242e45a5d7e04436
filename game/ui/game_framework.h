#pragma once
// The game framework: the part of the GameSystem that drives the game layer. It owns the clock
// set with the main clock, the game input layer (the controller manager and its device manager),
// the map of the race systems by the string ids of their names (a race's game state adds them)
// and the state machine of the top-level states. Main thread only.

#include "game/app/component_system_base.h"
#include "game/ui/game_clock.h"
#include "game/ui/state/state_machine.h"

#include <cstdint>
#include <map>
#include <memory>

class ControllerManager;
class InputDeviceManager;

class GameFramework {
public:
    // Starts the game timer (its elapsed time is the clock set's start offset), makes the main
    // clock and the input layer.
    GameFramework();
    // Destroys the state machine (popping every state), the race systems, the input layer, the
    // main clock and the clock set, in this order.
    virtual ~GameFramework();
    GameFramework(const GameFramework&) = delete;
    GameFramework& operator=(const GameFramework&) = delete;

    ClockSet& Clocks() { return m_clocks; }
    GameClock& MainClock() { return m_mainClock; }
    const std::shared_ptr<ControllerManager>& Controllers() const { return m_controllers; }
    StateMachine& States() { return m_states; }
    const StateMachine& States() const { return m_states; }

    // Empty when no system is filed under the id.
    std::shared_ptr<ComponentSystemBase> GetGameSystem(uint32_t id) const;
    // Files the system under the id, releasing one filed there before.
    void AddGameSystem(uint32_t id, std::shared_ptr<ComponentSystemBase> system);
    bool HasGameSystem(uint32_t id) const { return m_systems.contains(id); }
    void RemoveGameSystem(uint32_t id) { m_systems.erase(id); }

private:
    // Declared in the reverse of the order of destruction.
    ClockSet m_clocks;
    GameClock m_mainClock;
    std::shared_ptr<ControllerManager> m_controllers;
    std::shared_ptr<InputDeviceManager> m_deviceManager;
    std::map<uint32_t, std::shared_ptr<ComponentSystemBase>> m_systems;
    StateMachine m_states;
};
