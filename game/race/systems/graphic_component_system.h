#pragma once
// GraphicComponentSystem: the race system of the race's render system. So far it only has its
// name.

#include "game/app/component_system_base.h"

class GraphicComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "GraphicComponentSystem";

    void Update() override {}
    void Reset() override {}
};
