#pragma once
// OilBarrelEntitySystem: the race system of the oil barrels. Once per race tick it drains
// "OIL_BARREL_CHANGE_MESSAGE": a hit oil barrel goes from intact (0) to burst (2), whose spill the
// physics then shows; a car that enters a spill runs on "collision_oil" until it leaves it
// (spilled_barrel_messages.h). It keeps no state and stays filed from the first race on.

#include "game/app/component_system_base.h"
#include "game/race/systems/spilled_barrel_messages.h"

class OilBarrelEntitySystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "OilBarrelEntitySystem";
    static constexpr int32_t kBurstState = 2;

    explicit OilBarrelEntitySystem(MaterialIndexLookup findMaterialIndex = {})
        : m_findMaterialIndex(std::move(findMaterialIndex))
    {
    }

    void Update() override;
    void Reset() override {}

private:
    MaterialIndexLookup m_findMaterialIndex;
};
