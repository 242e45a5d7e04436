#pragma once
// GameSystem: the game's state machine core and the game system "GameSystem". It holds the
// frame time of the race systems' per-tick work, the game clock, the map of the race systems
// (filed under the string ids of their names), the controller manager and the race start time.
// Its constructor registers the five top-level game states and requests LogoState, the first.
// The game application runs Update once per tick. Main thread only.

#include "game/app/component_system_base.h"
#include "game/app/game_system_base.h"
#include "game/ui/state/state_machine.h"

#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>

class ControllerManager;

class GameSystem : public StateMachine, public SingleGameSystem<GameSystem> {
public:
    static constexpr const char* kName = "GameSystem";
    // RaceStartTime while no race has started.
    static constexpr float kNoRaceStarted = FLT_MAX;

    GameSystem();
    ~GameSystem() override;

    // Advances the game clock by FrameTime, updates every active state that is not paused, then
    // runs the due state requests.
    void Update();

    float FrameTime = 1.0f / 60.0f;     // seconds; the race systems' dt
    double GameClock = 0.0;             // seconds of game ticks run so far
    float RaceStartTime = kNoRaceStarted;
    std::shared_ptr<ControllerManager> Controllers;
    std::map<uint32_t, std::shared_ptr<ComponentSystemBase>> Systems;
};

// The race system filed under the id, empty when there is none (or no GameSystem exists).
std::shared_ptr<ComponentSystemBase> GetGameSystem(uint32_t id);
template <typename T>
std::shared_ptr<T> GetGameSystemAs(uint32_t id)
{
    return std::dynamic_pointer_cast<T>(GetGameSystem(id));
}
// Files the system under the id, replacing what was filed there; the GameSystem is made by its
// creator when it does not exist yet.
void AddGameSystem(uint32_t id, std::shared_ptr<ComponentSystemBase> system);
// Takes the system of the id out of the map; nothing when none is filed there.
void RemoveGameSystem(uint32_t id);
