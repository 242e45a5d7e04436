#pragma once
// JokerUpdateSystem: the race system of the fading of hit cones and tyres. So far it only has its
// name; it stays filed from the first race on.

#include "game/app/component_system_base.h"

class JokerUpdateSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "JokerUpdateSystem";

    void Update() override {}
    void Reset() override {}
};
