#pragma once
// OilBarrelEntitySystem: the race system of the oil barrels. So far it only has its name; it stays
// filed from the first race on.

#include "game/app/component_system_base.h"

class OilBarrelEntitySystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "OilBarrelEntitySystem";

    void Update() override {}
    void Reset() override {}
};
