#pragma once
// TyreAnalysisSystem: the race system of pit-lane contact of the wheels. So far it only has its
// name.

#include "game/app/component_system_base.h"

class TyreAnalysisSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "TyreAnalysisSystem";

    void Update() override {}
    void Reset() override {}
};
