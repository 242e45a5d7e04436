#pragma once
// The in-race panels of the race HUD: the items of "HUD_PAGE" that follow the local players' cars
// every tick (position and total digits, damage and nitro gauges, the race-time limit with its
// skull, lap timer, best and previous lap, lap counter, direction arrows, wrong way), the items
// of the race mode (elimination red alert and timer, time-trial medal times, rival times and
// end-race sign, hot-spot countdown, score, count and score rows), and the start lights of
// "RACE_START_PAGE". One member per race mode and game type that can be played; the panels read
// the race, they never change it. A tick without the local player's car shows nothing. Items
// shown once stay shown for the race. Main thread only.

#include "game/states/hud/hud_items.h"

#include <array>
#include <cstdint>

class TimeTrialRivals;
class UserInterfaceSystem;
struct CarBody;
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
    const TimeTrialRivals* rivals = nullptr;   // the HUD's rival look-up; null: no rivals
};

// The nitro gauge level: floor(nitro / maximum x 10) within 0..10; 0 when the maximum is not
// above 0 or the nitro is no number.
int32_t NitroLevel(float nitro, float maximum);
// The lap counter's text: laps done + 1, at most the race's laps.
int32_t LapCounterValue(int32_t lapsDone, uint32_t laps);

// The wrong-way warning of one car: its two items show once the car has driven backwards for
// more than 10 s, and are written on the first tick and on every change.
class WrongWayWarning {
public:
    static constexpr float kSeconds = 10.0f;

    void Update(UserInterfaceSystem& ui, bool backwards, float dt, uint32_t backgroundId, uint32_t textId);

private:
    float m_time = 0.0f;
    HudVisibility m_shown;
};

// The items of one split-screen player (1 to 4): "racePositionGroupP1", "P1wrongWay" and so on.
struct SplitPlayerItems {
    explicit SplitPlayerItems(uint32_t player);

    uint32_t player;
    uint32_t positionGroup, totalGroup, positionSlash, damageGroup, nitroGroup, nitroBar, nitroIcon;
    uint32_t lapTime, lapBackground, lapCount, lapTotal, lapCounterClockwise, lapClockwise;
    uint32_t wrongWayBackground, wrongWay, positionBackground, positionBackgroundRedAlert;
    uint32_t damageBackground, carIcon, currentLapTimeIcon;   // players 3 and 4 only
};

class HudPanels {
public:
    static constexpr int32_t kSplitPlayers = 4;
    static constexpr float kHotSpotRowSeconds = 3.0f;
    static constexpr float kHotSpotRedAlertSeconds = 5.0f;

    HudPanels();
    // The state of a new race: every display shown afresh.
    void Reset();

    // The panel of the race mode and game type (none for a combination without one).
    void Update(const HudPanelContext& context);
    void UpdateStandardSinglePanel(const HudPanelContext& context);
    void UpdateStandardSplitPanels(const HudPanelContext& context);
    void UpdateStandardOnlinePanel(const HudPanelContext& context);
    void UpdateEliminationSinglePanel(const HudPanelContext& context);
    void UpdateEliminationSplitPanels(const HudPanelContext& context);
    void UpdateEliminationOnlinePanel(const HudPanelContext& context);
    void UpdateTimeTrialSinglePanel(const HudPanelContext& context);
    void UpdateTimeTrialOnlinePanel(const HudPanelContext& context);
    void UpdateHotSpotOnlinePanel(const HudPanelContext& context);
    // The race-start page: shown once, the page's group moved on by the first message of each
    // start light.
    void UpdateRaceStartPage(UserInterfaceSystem& ui, float dt);
    // Whether the race-start page has shown the start light (0 to 2).
    bool LightShown(std::size_t light) const { return light < m_lightShown.size() && m_lightShown[light]; }
    // The hot-spot score rows show the players' names (else their scores).
    bool HotSpotRowsShowNames() const { return m_hotSpotNames; }

private:
    // A split-screen player's displays and memories.
    struct SplitPlayer {
        explicit SplitPlayer(uint32_t player);
        SplitPlayerItems items;
        HudNumberGroup position, total, damage;
        bool shown = false;
        WrongWayWarning wrongWay;
        HudVisibility redAlert;
    };

    // The one-player standard panel, with or without the nitro gauge, and its pieces
    // (race_hud_panels.cpp).
    void UpdateStandardPanel(const HudPanelContext& context, bool nitroGauge);
    void ShowLapDirection(UserInterfaceSystem& ui, bool forward);
    void ShowPositionDigits(const HudPanelContext& context, const ProgressEntry& entry);
    void ShowDamage(UserInterfaceSystem& ui, const CarBody& car);
    // "raceTime" below 60 s left, with "raceTime" and "skullIcon" shown the first time; the time
    // trial shows it only while time is left.
    void ShowRaceTime(UserInterfaceSystem& ui, float timeLeft, bool onlyWithTimeLeft);
    static void ShowLapTimes(UserInterfaceSystem& ui, const ProgressEntry& entry);
    void UpdateNitroGauge(UserInterfaceSystem& ui, const ProgressEntry& entry, std::size_t gauge);
    // The lap counter pair: laps done + 1 (at most `laps`) and "/" + `totalLaps`.
    static void SetLapCounter(UserInterfaceSystem& ui, uint32_t lapCountId, const ProgressEntry& entry, uint32_t laps,
                              uint32_t lapTotalId, int32_t totalLaps);

    // Elimination (elimination_panels.cpp).
    void UpdateEliminationPanel(const HudPanelContext& context, bool nitroGauge);
    // The red-alert pair: the alert shown and the plain background hidden while the car is last.
    static void ShowRedAlert(UserInterfaceSystem& ui, HudVisibility& memory, bool last, uint32_t backgroundId,
                             uint32_t redAlertId);
    // While the elimination runs: the lap items hidden once, the timer's text, and the timer
    // shown while no pause runs.
    void UpdateEliminationTimer(UserInterfaceSystem& ui, const RaceData& race);

    // Split screen (split_screen_panels.cpp).
    void UpdateSplitPanels(const HudPanelContext& context, bool elimination);
    void ShowSplitPlayer(UserInterfaceSystem& ui, SplitPlayer& player, bool forward, bool elimination);

    // Time trial (time_trial_panels.cpp).
    void UpdateTimeTrialPanel(const HudPanelContext& context, bool single);
    void ShowRivals(UserInterfaceSystem& ui, const TimeTrialRivals& rivals);
    void ShowMedalTimes(UserInterfaceSystem& ui, const RaceData& race);
    static void ShowEndRaceSign(UserInterfaceSystem& ui, const RaceData& race, const ProgressEntry& entry);

    HudNumberGroup m_position;
    HudNumberGroup m_total;
    HudNumberGroup m_damage;
    std::array<HudNumberGroup, 5> m_nitro;
    bool m_lapDirectionShown = false;
    bool m_raceTimeShown = false;
    WrongWayWarning m_wrongWay;

    std::array<SplitPlayer, kSplitPlayers> m_split;

    HudVisibility m_redAlert;
    bool m_eliminationLapItemsHidden = false;
    HudVisibility m_eliminationPaused;

    int32_t m_rivalStateSeen = 0;
    bool m_medalAwardsHidden = false;
    bool m_medalTimesWritten = false;

    bool m_hotSpotNames = true;
    float m_hotSpotAccumulator = 0.0f;

    bool m_startPageShown = false;
    std::array<bool, 3> m_lightShown{};
    float m_startPageTime = 0.0f;
};
