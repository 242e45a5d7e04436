#pragma once
// The race HUD's medal icons as the time-trial rules pulse them: while the HUD shows a race it
// lends this target to the rules (SetMedalIconTarget). The rival icons stand for the medals once
// the top rival is shown. Main thread only.

#include "game/states/race_rules/time_trial_medals.h"

class TimeTrialRivals;
class UserInterfaceSystem;

class HudMedalIcons final : public MedalIconTarget {
public:
    static constexpr float kPulseSeconds = 0.5f;

    explicit HudMedalIcons(const TimeTrialRivals& rivals) : m_rivals(rivals) {}

    // The HUD's pages; null: nothing pulses.
    void SetUi(UserInterfaceSystem* ui) { m_ui = ui; }
    bool RivalsShown() const override;
    void PulseItem(const char* pulsed, const char* stopped, const char* alsoStopped) override;

private:
    const TimeTrialRivals& m_rivals;
    UserInterfaceSystem* m_ui = nullptr;
};
