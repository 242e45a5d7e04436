#pragma once
// GameState: the top-level game state of a race. So far it only has its name.

#include "game/ui/state/state_base.h"

class GameState : public StateBase {
public:
    static constexpr const char* kName = "GameState";

    GameState() : StateBase(kName) {}
};
