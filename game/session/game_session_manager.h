#pragma once
// GameSessionManager: the game system that holds the game's session message handlers. So far it
// holds none: the multiplayer session fills it.

#include "game/app/game_system_base.h"

class GameSessionManager : public SingleGameSystem<GameSessionManager> {
public:
    static constexpr const char* kName = "GameSessionManager";
};
