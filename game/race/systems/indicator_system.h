#pragma once
// IndicatorSystem: the class of three race systems, filed under "PlayerIndicatorSystem",
// "ExplodingBarrelIndicatorSystem" and "LightIndicatorSystem"; the exploding-barrel one also
// keeps the game application's exploding-barrel settings. So far it only has its names.

#include "game/app/component_system_base.h"

class ExplodingBarrelSettings;

class IndicatorSystem : public ComponentSystemBase {
public:
    static constexpr const char* kPlayerName = "PlayerIndicatorSystem";
    static constexpr const char* kExplodingBarrelName = "ExplodingBarrelIndicatorSystem";
    static constexpr const char* kLightName = "LightIndicatorSystem";

    IndicatorSystem() = default;
    explicit IndicatorSystem(ExplodingBarrelSettings* settings) : m_barrelSettings(settings) {}

    void Update() override {}
    void Reset() override {}

    ExplodingBarrelSettings* BarrelSettings() const { return m_barrelSettings; }

private:
    ExplodingBarrelSettings* m_barrelSettings = nullptr;
};
