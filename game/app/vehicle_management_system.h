#pragma once
// VehicleManagementSystem: the race system of the cars of the race. So far it only has its name;
// GameState's exit resets it to unload the cars.

#include "game/app/component_system_base.h"

class VehicleManagementSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "VehicleManagementSystem";

    void Update() override {}
    void Reset() override {}
};
