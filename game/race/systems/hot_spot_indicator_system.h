#pragma once
// HotSpotIndicatorSystem: the race system of the hot-spot indicator. So far it only has its name.

#include "game/app/component_system_base.h"

class HotSpotIndicatorSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "HotSpotIndicatorSystem";

    void Update() override {}
    void Reset() override {}
};
