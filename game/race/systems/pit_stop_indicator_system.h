#pragma once
// PitStopIndicatorSystem: the race system of the pit-stop indicator. So far it only has its name.

#include "game/app/component_system_base.h"

class PitStopIndicatorSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "PitStopIndicatorSystem";

    void Update() override {}
    void Reset() override {}
};
