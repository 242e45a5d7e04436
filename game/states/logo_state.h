#pragma once
// LogoState: the top-level game state of the start-up screens, the first state. So far it only has its name.

#include "game/ui/state/state_base.h"

class LogoState : public StateBase {
public:
    static constexpr const char* kName = "LogoState";

    LogoState() : StateBase(kName) {}
};
