/*
 * Updates the race tick's systems in the order of kRaceTickSystems, then reports each effect kind
 * that has newly become active. Each tick costs one map lookup per system name hash.
 */
#include "game/race/systems/race_tick_updates.h"

#include "engine/effects/effect_activity.h"
#include "engine/platform/string_hash.h"
#include "game/app/component_system_base.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

#include <cstdint>

namespace {

// The systems' name hashes, worked out at compile time rather than every tick.
constexpr std::array<uint32_t, kRaceTickSystems.size()> kRaceTickSystemIds = [] {
    std::array<uint32_t, kRaceTickSystems.size()> ids{};
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = StringHash(kRaceTickSystems[i]);
    return ids;
}();

void ReportNewEffectActivity()
{
    // Each set bit is one effect kind. Only bits below kEffectActivityKinds are tested, so higher
    // bits are never reported.
    const uint32_t kinds = TakeNewEffectActivity();
    for (int32_t i = 0; i < kEffectActivityKinds; ++i)
        if ((kinds & (1u << i)) != 0)
            ReportRun("race effect: %s", EffectActivityName(1u << i));
}

}  // namespace

void UpdateRaceTickSystems()
{
    for (const uint32_t id : kRaceTickSystemIds)
        if (const auto system = GetGameSystem(id))
            system->Update();
    ReportNewEffectActivity();
}
