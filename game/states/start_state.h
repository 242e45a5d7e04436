#pragma once
// StartState: the top-level game state of the start page. So far it only has its name.

#include "game/ui/state/state_base.h"

class StartState : public StateBase {
public:
    static constexpr const char* kName = "StartState";

    StartState() : StateBase(kName) {}
};
