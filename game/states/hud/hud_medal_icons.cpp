/*
 * Pulses one medal icon and stops two others through the HUD item helpers, doing nothing without a
 * UI; rivals count as shown once the top rival's rank is nonzero.
 */
#include "game/states/hud/hud_medal_icons.h"

#include "engine/platform/string_hash.h"
#include "game/states/hud/hud_items.h"
#include "game/states/race_rules/time_trial_rivals.h"

bool HudMedalIcons::RivalsShown() const
{
    return m_rivals.top.rank != 0;
}

void HudMedalIcons::PulseItem(const char* pulsed, const char* stopped, const char* alsoStopped)
{
    if (m_ui == nullptr)
        return;
    PulseHudItem(*m_ui, StringHash(pulsed), float3{0.25f, 0.25f, 0.0f}, kPulseSeconds);
    StopHudItemBehaviours(*m_ui, StringHash(stopped));
    StopHudItemBehaviours(*m_ui, StringHash(alsoStopped));
}
