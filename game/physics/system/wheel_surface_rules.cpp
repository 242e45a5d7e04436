/*
 * Looks up the wheel surface rule for a collision material's name hash by searching a fixed table
 * in order.
 */
#include "game/physics/system/wheel_surface_rules.h"

#include "engine/platform/string_hash.h"

WheelSurfaceRule WheelSurfaceRuleOf(uint32_t material)
{
    using R = WheelSurfaceRule;
    // This is a function-local static, so the table is built on the first call and reused after
    // that. Materials match only by the hash of these names.
    static const struct {
        uint32_t material;
        WheelSurfaceRule rule;
    } kRules[] = {
        {StringHash("collision_oil"), {5, R::kWheelEffect, 5, R::kRearWhenFast, 0.125f}},
        {StringHash("Col_Barrel_Water"), {9, R::kWheelEffect, 9, R::kRearWhenFast, 0.125f}},
        {StringHash("collision_tarmac"), {-1, R::kWheelEffect, 0, R::kNoRumble, 0.0f}},
        {StringHash("collision_pit"), {-1, R::kWheelEffect, 0, R::kNoRumble, 0.0f}},
        {StringHash("collision_sakura"), {-1, R::kWheelEffect, 10, R::kNoRumble, 0.0f}},
        {StringHash("collision_rumble"), {-1, R::kNoEffect, 0, R::kAnyAbove2, 0.25f}},
        {StringHash("collision_dirt"), {1, R::kNoEffect, 0, R::kNoRumble, 0.0f}},
        {StringHash("collision_snow"), {3, R::kSurfaceEffectWhenFast, 3, R::kRearWhenFast, 0.25f}},
        {StringHash("collision_sand"), {2, R::kSurfaceEffectWhenFast, 2, R::kRearWhenFast, 0.25f}},
        {StringHash("collision_loose_sand"), {2, R::kSurfaceEffectWhenFast, 2, R::kRearWhenFast, 0.25f}},
    };
    // The first match wins. A duplicate hash further down the table would never be returned.
    for (const auto& entry : kRules)
        if (entry.material == material)
            return entry.rule;
    // A material not in the table gets surface kind -1, which leaves the record as it is, with no
    // wheel effect, no rumble and a rumble level of 0.
    return {-1, R::kNoEffect, 0, R::kNoRumble, 0.0f};
}
