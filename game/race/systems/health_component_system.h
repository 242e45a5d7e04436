#pragma once
// HealthComponentSystem: the race system of car damage, health and pit repair. So far it only
// has its name.

#include "game/app/component_system_base.h"

class HealthComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "HealthComponentSystem";

    void Update() override {}
    void Reset() override {}
};
