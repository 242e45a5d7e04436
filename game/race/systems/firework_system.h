#pragma once
// FireworkSystem: the race system of the end-of-race fireworks. So far it only has its name and
// the value the end-race laurel page sets for the firework effects (1 while they fire).

#include "game/app/component_system_base.h"

#include <cstdint>

class FireworkSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "FireworkSystem";

    void Update() override {}
    void Reset() override {}

    int32_t fireworksValue = 0;
};
