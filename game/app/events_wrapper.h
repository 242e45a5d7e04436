#pragma once
// The game's event effects: barrel bursts and explosions, contact sparks and wheel trails. So
// far the effect names and the requests the physics makes, counted per kind; sparks of a kind
// within 1 m of the running ones continue them instead of starting new ones.

#include "engine/core/math/vector.h"

#include <cstdint>
#include <string>

struct CarBody;

class cZNTEventsWrapper {
public:
    static constexpr int kSparkKinds = 3;      // 0 car/car and barrels, 1 walls, 2 tyres and cones
    static constexpr int kSurfaceKinds = 12;

    static cZNTEventsWrapper& Get();

    void PlayEffect(const std::string& name, const float3& position);
    void PlayExplosion(const float3& position) { PlayEffect(ExplodingBarrelEffectName, position); }
    void ContactSparks(const float3& point, int kind);
    void WheelSurfaceEffect(int kind, const CarBody& car, int wheel);
    // The wheel's trail; the surface effect first when fast and kind are set.
    void WheelEffect(const CarBody& car, int wheel, float slip, int kind, bool fast);
    void Reset();
    // Raises "Fireworks Trigger" on every entity of the world and sets fireworksTriggered.
    void TriggerFireworks();

    std::string ExplodingBarrelEffectName = "ExplodingBarrel";
    std::string WaterBarrelEffectName = "WaterBarrel";
    std::string OilBarrelEffectName = "OilBarrel";
    std::string WaterDecalEffectName = "WaterDecal";
    std::string OilDecalEffectName = "OilDecal";

    // Set once the fireworks went off in a race; the race set-up clears it.
    bool fireworksTriggered = false;

    // What was asked since the last Reset.
    int effectsPlayed = 0;
    std::string lastEffect;
    float3 lastEffectPosition = {};
    int sparksStarted[kSparkKinds] = {};
    int sparksContinued[kSparkKinds] = {};
    int wheelEffects[kSurfaceKinds] = {};
    int surfaceEffects[kSurfaceKinds] = {};

private:
    bool m_sparksRunning[kSparkKinds] = {};
    float3 m_sparksAt[kSparkKinds] = {};
};
