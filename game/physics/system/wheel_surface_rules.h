#pragma once
// What a wheel's contact means after a step: whether it skids and, per touched collision material the surface kind the handling reads,
// the wheel effect and the pad rumble.

#include <algorithm>
#include <cstdint>

// Skidding: slip above 80, or between 15 and 30.
inline bool WheelSkids(float slip) { return slip > 80.0f || (slip > 15.0f && slip < 30.0f); }

// The argument of a rear wheel's "Skid Start": 1 + 0.2 · min((min(slip, 133) / 53)^4, 0.18).
inline float SkidStartArgument(float slip)
{
    const float ratio = std::min(slip, 133.0f) / 53.0f;
    return 1.0f + 0.2f * std::min(ratio * ratio * ratio * ratio, 0.18f);
}

struct WheelSurfaceRule {
    enum Effect : uint8_t { kNoEffect, kWheelEffect, kSurfaceEffectWhenFast };
    enum Rumble : uint8_t { kNoRumble, kRearWhenFast, kAnyAbove2 };

    int32_t surfaceKind;   // -1: the record is left unchanged
    Effect effect;         // rear wheels only
    int32_t effectKind;
    Rumble rumble;
    float rumbleHigh;
};

// The rule of a material name id; materials without one change nothing.
WheelSurfaceRule WheelSurfaceRuleOf(uint32_t material);
