#pragma once
// WaterBarrelEntitySystem: the race system of the water barrels. So far it only has its name; it
// stays filed from the first race on.

#include "game/app/component_system_base.h"

class WaterBarrelEntitySystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "WaterBarrelEntitySystem";

    void Update() override {}
    void Reset() override {}
};
