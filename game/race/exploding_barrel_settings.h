#pragma once
// ExplodingBarrelSettings: the game's tuning of exploding barrels: the explosion kernel, the
// fuse, the growth of the blast and its damage. A reflected object; the one instance that the
// game reads is the game application's member "ExplodingBarrelSettings", whose values come with
// the application's other stored values.
//
// Values are read at each use: a change takes effect on the next barrel built or the next update.

#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"

class ExplodingBarrelSettings : public cObject {
    BRISOLT_CLASS(ExplodingBarrelSettings, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    ExplodingBarrelSettings() = default;
    // Copies the tuning values only; the object keeps its own count, owner and weak pointers.
    ExplodingBarrelSettings& operator=(const ExplodingBarrelSettings& other);

    float3 constantForce = {450.0f, 850.0f, 450.0f};    // the explosion kernel's constant force
    float3 noise = {};                                  // kernel noise
    float3 velocityTarget = {450.0f, 850.0f, 450.0f};   // kernel velocity target
    float triggerForceThreshold = 0.0f;     // the barrel body's contact report threshold
    float fuseTimeSeconds = 1.0f;
    float blastRadius = 10.0f;              // final radius of the explosion spheres
    float explosionScaler = 100.0f;         // growth of the radius per second
    float negativeSphereRadiusDelta = 0.0f;     // 0: no exclude sphere
    bool showDebugGraphic = false;
    float damage = 100.0f;                  // car damage at 1 m and closer; falls with distance
};

// The game application's instance while one is in use (UseExplodingBarrelSettings), else an
// instance of its own with the defaults, for programs and tests without a game application.
ExplodingBarrelSettings& GetExplodingBarrelSettings();
// Makes `settings` the instance every reader uses; null goes back to the built-in one.
void UseExplodingBarrelSettings(ExplodingBarrelSettings* settings);
