#pragma once
// TyreAnalysisSystem: the race system that tells when a car stands in the pit lane. Once per race
// tick it drains "WHEEL_MATERIAL_CHANGE_MESSAGE" and counts, per car, the wheels on the pit
// surface ("collision_pit"): an arrival adds one (at most 4), a departure takes one off (at least
// 0). For every car whose count changed in the tick it posts one "HEALTH_CHANGE_MESSAGE": kind 4
// while a wheel is on the pit surface, kind 5 when none is. Messages for other entities than cars
// change nothing. The counts live as long as the system: one race.

#include "game/app/component_system_base.h"

#include <cstdint>
#include <map>

class TyreAnalysisSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "TyreAnalysisSystem";

    struct PitEntry {
        uint32_t wheelCount = 0;   // 0 to 4
        bool changed = false;
    };

    void Update() override;
    void Reset() override {}

    const std::map<uint32_t, PitEntry>& PitEntries() const { return m_pitEntries; }

private:
    std::map<uint32_t, PitEntry> m_pitEntries;   // by car entity id
};
