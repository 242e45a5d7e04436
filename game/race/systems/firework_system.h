#pragma once
// FireworkSystem: the race system of the end-of-race fireworks. So far it only has its name.

#include "game/app/component_system_base.h"

class FireworkSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "FireworkSystem";

    void Update() override {}
    void Reset() override {}
};
