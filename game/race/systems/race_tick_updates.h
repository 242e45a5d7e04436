#pragma once
// The race systems that every race tick updates after the physics steps, in this order: car
// handling, pit contact, health, car lights, the player indicator, the fireworks, the exploding
// barrel indicator, the light indicator, the oil, exploding and water barrels and the cone and
// tyre fade; then the pit-stop and hot-spot indicators, whose queues would otherwise grow for the
// whole race. Systems are found by name in GameSystem's system map; a missing one is skipped.
// Then the run report names each kind of effect output that has acted for the first time since
// the world was loaded: "race effect: camera shake" (effect_activity.h).

#include <array>

inline constexpr std::array<const char*, 14> kRaceTickSystems = {
    "CarHandlerComponentSystem",     "TyreAnalysisSystem",      "HealthComponentSystem",
    "CarLightComponentSystem",       "PlayerIndicatorSystem",   "FireworkSystem",
    "ExplodingBarrelIndicatorSystem", "LightIndicatorSystem",   "OilBarrelEntitySystem",
    "ExplodingBarrelEntitySystem",   "WaterBarrelEntitySystem", "JokerUpdateSystem",
    "PitStopIndicatorSystem",        "HotSpotIndicatorSystem",
};

void UpdateRaceTickSystems();
