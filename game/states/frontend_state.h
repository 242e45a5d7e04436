#pragma once
// FrontendState: the top-level game state of the menus. So far it only has its name.

#include "game/ui/state/state_base.h"

class FrontendState : public StateBase {
public:
    static constexpr const char* kName = "FrontendState";

    FrontendState() : StateBase(kName) {}
};
