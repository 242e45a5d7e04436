#pragma once
// The game's settings of exploding barrels: the explosion kernel, the fuse and the growth of
// the blast. One instance for the game.

#include "engine/core/math/vector.h"

struct ExplodingBarrelSettings {
    float3 constantForce = {};    // the explosion kernel's constant force
    float3 noise = {};            // kernel noise
    float3 velocityTarget = {};   // kernel velocity target
    float triggerForceThreshold = 0.0f;   // the barrel body's contact report threshold
    float fuseTimeSeconds = 0.0f;
    float blastRadius = 0.0f;             // final radius of the explosion spheres
    float explosionScaler = 0.0f;         // growth of the radius per second
    float negativeSphereRadiusDelta = 0.0f;   // 0: no exclude sphere
    bool showDebugGraphic = false;
    float damage = 0.0f;
};

ExplodingBarrelSettings& GetExplodingBarrelSettings();
