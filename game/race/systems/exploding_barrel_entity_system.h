#pragma once
// ExplodingBarrelEntitySystem: the race system of the exploding barrels. So far it only has its
// name; it stays filed from the first race on.

#include "game/app/component_system_base.h"

class ExplodingBarrelEntitySystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "ExplodingBarrelEntitySystem";

    void Update() override {}
    void Reset() override {}
};
