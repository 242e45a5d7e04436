#pragma once
// LobbyState: the top-level game state of the multiplayer lobby. So far it only has its name.

#include "game/ui/state/state_base.h"

class LobbyState : public StateBase {
public:
    static constexpr const char* kName = "LobbyState";

    LobbyState() : StateBase(kName) {}
};
