#pragma once
// GameSystem: the game system "GameSystem" that runs the game layer once per game tick. It is
// the game framework (clocks, input layer, race systems, state machine) with a second game clock
// of its own and the race start time. Its constructor registers the five top-level game states
// and requests LogoState, the first. The game application calls Update from its per-tick
// callback. Main thread only.

#include "game/app/game_system_base.h"
#include "game/ui/game_framework.h"

#include <cfloat>
#include <cstdint>
#include <memory>

class GameSystem : public GameFramework, public SingleGameSystem<GameSystem> {
public:
    static constexpr const char* kName = "GameSystem";
    // RaceStartTime while no race has started.
    static constexpr float kNoRaceStarted = FLT_MAX;

    GameSystem();
    ~GameSystem() override;

    // One game tick: the clocks advance, the active states that are not paused run their task
    // lists, then the state requests are worked through with the main clock's scaled tick.
    void Update();

    // The game's clock beside the main one: seconds of game ticks run so far.
    const GameClock& GetGameClock() const { return m_gameClock; }

    float RaceStartTime = kNoRaceStarted;

private:
    // Registers LogoState, StartState, FrontendState, LobbyState and GameState under the ids of
    // their names, in that order, and queues the push of LogoState for the first update.
    void RegisterStates();

    GameClock m_gameClock;
};

// The race system filed under the id; empty when there is none or no GameSystem exists.
std::shared_ptr<ComponentSystemBase> GetGameSystem(uint32_t id);
template <typename T>
std::shared_ptr<T> GetGameSystemAs(uint32_t id)
{
    return std::dynamic_pointer_cast<T>(GetGameSystem(id));
}
bool HasGameSystem(uint32_t id);
// Files the system under the id, replacing what was filed there; the GameSystem is made by its
// creator when it does not exist yet.
void AddGameSystem(uint32_t id, std::shared_ptr<ComponentSystemBase> system);
// Takes the system of the id out of the map; nothing when none is filed there.
void RemoveGameSystem(uint32_t id);
