#pragma once
// WaterBarrelEntitySystem: the race system of the water barrels, the water twin of the oil
// barrel system. Once per race tick it drains "WATER_BARREL_CHANGE_MESSAGE": a hit water barrel
// goes from intact (0) to burst (1); a car that enters a water patch runs on "Col_Barrel_Water"
// until it leaves it (spilled_barrel_messages.h). It keeps no state and stays filed from the
// first race on.

#include "game/app/component_system_base.h"
#include "game/race/systems/spilled_barrel_messages.h"

class WaterBarrelEntitySystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "WaterBarrelEntitySystem";
    static constexpr int32_t kBurstState = 1;

    explicit WaterBarrelEntitySystem(MaterialIndexLookup findMaterialIndex = {})
        : m_findMaterialIndex(std::move(findMaterialIndex))
    {
    }

    void Update() override;
    void Reset() override {}

private:
    MaterialIndexLookup m_findMaterialIndex;
};
