#pragma once
// The in-race panels of the race HUD: the items of "HUD_PAGE" that follow the local player's car
// every tick (position and total digits, damage and nitro gauges, the race-time limit with its
// skull, lap timer, best and previous lap, lap counter, direction arrows, wrong way), and the
// start lights of "RACE_START_PAGE". The panels read the race; they never change it. A tick
// without the local player's car shows nothing. Main thread only.

#include "game/states/hud/hud_items.h"

#include <array>
#include <cstdint>

class UserInterfaceSystem;
struct ProgressEntry;
struct RaceData;

// What a panel reads in one tick.
struct HudPanelContext {
    UserInterfaceSystem& ui;
    const RaceData& race;
    uint32_t raceMode;
    uint32_t gameType;
    uint32_t laps;          // of the race's settings
    bool forward;           // the race's direction flag
    float dt;
};

// The nitro gauge level: floor(nitro / maximum x 10) within 0..10; 0 when the maximum is not
// above 0 or the nitro is no number.
int32_t NitroLevel(float nitro, float maximum);
// The lap counter's text: laps done + 1, at most the race's laps.
int32_t LapCounterValue(int32_t lapsDone, uint32_t laps);

class HudPanels {
public:
    static constexpr float kWrongWaySeconds = 10.0f;

    HudPanels();
    // The state of a new race: every display shown afresh.
    void Reset();

    // The panel of the race mode and game type (none for a combination without one).
    void Update(const HudPanelContext& context);
    void UpdateStandardSinglePanel(const HudPanelContext& context);
    void UpdateStandardOnlinePanel(const HudPanelContext& context);
    // The race-start page: shown once, the page's group moved on by the first message of each
    // start light.
    void UpdateRaceStartPage(UserInterfaceSystem& ui, float dt);
    // Whether the race-start page has shown the start light (0 to 2).
    bool LightShown(std::size_t light) const { return light < m_lightShown.size() && m_lightShown[light]; }

private:
    void UpdateOnePlayerPanel(const HudPanelContext& context, const ProgressEntry& entry, bool nitroGauge);
    void UpdateNitroGauge(UserInterfaceSystem& ui, float nitro, std::size_t gauge);
    void ShowLapDirection(UserInterfaceSystem& ui, bool forward);
    void ShowRaceTime(UserInterfaceSystem& ui, float timeLeft);

    HudNumberGroup m_position;
    HudNumberGroup m_total;
    HudNumberGroup m_damage;
    std::array<HudNumberGroup, 5> m_nitro;
    bool m_lapDirectionShown = false;
    bool m_raceTimeShown = false;
    bool m_wrongWaySet = false;
    bool m_wrongWay = false;
    float m_wrongWayTime = 0.0f;
    bool m_startPageShown = false;
    std::array<bool, 3> m_lightShown{};
    float m_startPageTime = 0.0f;
};
