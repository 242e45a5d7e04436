/*
 * Drives the in-race HUD panels each tick. Update picks a member from a table by race mode and
 * game type. The standard panel writes the lap direction, position, damage, race-time warning, lap
 * times, nitro and lap counter for the local entry. Flags and remembered values make most items
 * write once, or only when they change. Reset rebuilds the object, so a new race starts with none
 * of them set. The start-light page drains its message queue each tick.
 */
#include "game/states/hud/race_hud_panels.h"

#include "engine/platform/string_hash.h"
#include "game/app/car_global_parameters.h"
#include "game/frontend/race_settings.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_panel_cars.h"
#include "game/states/hud/race_time_text.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/ui/base/race_page_names.h"
#include "game/ui/user_interface_system.h"

#include <cmath>
#include <string>

namespace {

// Below this many seconds left, the race time and the skull appear; ShowRaceTime tests it.
constexpr float kRaceTimeWarningSeconds = 60.0f;
// The gauge has this many steps above 0, so NitroLevel returns 0 to 10.
constexpr int32_t kNitroLevels = 10;

}  // namespace

// Example: nitro 37 of maximum 100 gives floor(3.7) = 3; nitro 120 gives 12, clamped to 10;
// negative nitro clamps to 0.
int32_t NitroLevel(float nitro, float maximum)
{
    // The negated test also rejects a NaN maximum, so no division by 0 or by NaN reaches the
    // floor.
    if (!(maximum > 0.0f) || std::isnan(nitro))
        return 0;
    const float level = std::floor(nitro / maximum * float(kNitroLevels));
    return level <= 0.0f ? 0 : level >= float(kNitroLevels) ? kNitroLevels : int32_t(level);
}

int32_t LapCounterValue(int32_t lapsDone, uint32_t laps)
{
    // Widened to 64 bits so a lapsDone of INT32_MAX cannot overflow on +1. Example: 2 laps done of
    // 3 shows 3; 3 done would be 4 and is clamped to 3.
    const int64_t value = int64_t(lapsDone) + 1;
    return int32_t(value > int64_t(laps) ? int64_t(laps) : value);
}

void WrongWayWarning::Update(UserInterfaceSystem& ui, bool backwards, float dt, uint32_t backgroundId, uint32_t textId)
{
    // The progress keeps whether the car drives backwards; the warning times how long.
    m_time = backwards ? m_time + dt : 0.0f;
    // Example: backwards for 10.5 s in 0.5 s ticks passes kSeconds; a single forward tick zeroes
    // the timer and hides the warning at once.
    const bool shown = backwards && m_time > kSeconds;
    // The items are written only when Changed reports a new value, so a steady state makes no UI
    // calls.
    if (!m_shown.Changed(shown))
        return;
    ShowHudItem(ui, backgroundId, shown);
    ShowHudItem(ui, textId, shown);
}

// Nitro gauge 0 is the one-player group and 1 to 4 belong to the split-screen players, who are
// numbered 1 to 4 to match.
HudPanels::HudPanels()
    : m_position(kHudPageId, StringHash("racePositionGroup")),
      m_total(kHudPageId, StringHash("raceTotalPositionGroup")),
      m_damage(kHudPageId, StringHash("damageGroup")),
      m_nitro{HudNumberGroup(kHudPageId, StringHash("nitroGroup")), HudNumberGroup(kHudPageId, StringHash("nitroP1Group")),
              HudNumberGroup(kHudPageId, StringHash("nitroP2Group")), HudNumberGroup(kHudPageId, StringHash("nitroP3Group")),
              HudNumberGroup(kHudPageId, StringHash("nitroP4Group"))},
      m_split{SplitPlayer(1), SplitPlayer(2), SplitPlayer(3), SplitPlayer(4)}
{
}

// Assigning a freshly built object clears every once-only flag, remembered visibility, the
// wrong-way timers and the start lights.
void HudPanels::Reset()
{
    *this = HudPanels();
}

void HudPanels::Update(const HudPanelContext& context)
{
    using Member = void (HudPanels::*)(const HudPanelContext&);
    // By race mode, then game type SINGLE, MULTIPLAYER, ONLINE; null: no panel.
    static constexpr Member kMembers[4][3] = {
        {&HudPanels::UpdateStandardSinglePanel, &HudPanels::UpdateStandardSplitPanels, &HudPanels::UpdateStandardOnlinePanel},
        {&HudPanels::UpdateEliminationSinglePanel, &HudPanels::UpdateEliminationSplitPanels,
         &HudPanels::UpdateEliminationOnlinePanel},
        {&HudPanels::UpdateTimeTrialSinglePanel, nullptr, &HudPanels::UpdateTimeTrialOnlinePanel},
        {nullptr, nullptr, &HudPanels::UpdateHotSpotOnlinePanel},
    };
    // Values outside the table show nothing rather than index past it; a null entry, such as time
    // trial in multiplayer, also shows nothing.
    if (context.raceMode >= std::size(kMembers) || context.gameType >= std::size(kMembers[0]))
        return;
    if (const Member member = kMembers[context.raceMode][context.gameType])
        (this->*member)(context);
}

void HudPanels::UpdateStandardSinglePanel(const HudPanelContext& context)
{
    UpdateStandardPanel(context, true);
}

void HudPanels::UpdateStandardOnlinePanel(const HudPanelContext& context)
{
    // Online players get no nitro gauge.
    UpdateStandardPanel(context, false);
}

void HudPanels::UpdateStandardPanel(const HudPanelContext& context, bool nitroGauge)
{
    UserInterfaceSystem& ui = context.ui;
    // Written before the entry look-up, so the arrows appear even on ticks without the local car.
    ShowLapDirection(ui, context.forward);
    const ProgressEntry* entry = FindLocalEntry();
    // Without the local player's entry, no other item is touched this tick.
    if (entry == nullptr)
        return;
    ShowPositionDigits(context, *entry);
    ShowDamage(ui, *entry->car);
    // Standard races pass false, so a limit at or below 0 still shows while it is under 60 s.
    ShowRaceTime(ui, context.race.timeLeft, false);
    ShowLapTimes(ui, *entry);
    if (nitroGauge)
        UpdateNitroGauge(ui, *entry, 0);
    // Both the counter's cap and the written total come from the settings' laps.
    SetLapCounter(ui, StringHash("lapCount"), *entry, context.laps, StringHash("lapTotal"), int32_t(context.laps));
    m_wrongWay.Update(ui, entry->drivingBackwards, context.dt, StringHash("wrongWayBackground"), StringHash("wrongWay"));
}

void HudPanels::ShowLapDirection(UserInterfaceSystem& ui, bool forward)
{
    // The direction is written once per race; Reset clears the flag.
    if (m_lapDirectionShown)
        return;
    m_lapDirectionShown = true;
    ShowHudItem(ui, StringHash("lapClockwise"), forward);
    ShowHudItem(ui, StringHash("lapCounterClockwise"), !forward);
}

void HudPanels::ShowPositionDigits(const HudPanelContext& context, const ProgressEntry& entry)
{
    m_position.Show(context.ui, int32_t(entry.position));
    m_total.Show(context.ui, CountRaceCars(context.race));
}

void HudPanels::ShowDamage(UserInterfaceSystem& ui, const CarBody& car)
{
    m_damage.Show(ui, CarDamage(car));
}

void HudPanels::ShowRaceTime(UserInterfaceSystem& ui, float timeLeft, bool onlyWithTimeLeft)
{
    // The negated test also skips NaN. Example: 45.3 s left writes the text, 75 s writes nothing,
    // and in the time trial 0 s writes nothing.
    if (!(timeLeft < kRaceTimeWarningSeconds) || (onlyWithTimeLeft && !(timeLeft > 0.0f)))
        return;
    SetHudText(ui, StringHash("raceTime"), FormatRaceTime(timeLeft, 2));
    // The text is rewritten on every qualifying tick; the two items are made visible only once.
    if (!m_raceTimeShown) {
        m_raceTimeShown = true;
        ShowHudItem(ui, StringHash("raceTime"), true);
        ShowHudItem(ui, StringHash("skullIcon"), true);
    }
}

void HudPanels::ShowLapTimes(UserInterfaceSystem& ui, const ProgressEntry& entry)
{
    // Before the car first crosses the start line its lap has not begun: a zero time, not none.
    SetHudText(ui, StringHash("lapTime"), entry.lap < 0 ? std::string("00:00:00") : FormatRaceTime(entry.lapTime, 2));
    // Best and previous lap have no value before a lap is completed, so they are left untouched
    // until then.
    if (entry.lapsCompleted > 0) {
        SetHudText(ui, StringHash("bestLap"), FormatRaceTime(entry.bestLapTime, 2));
        SetHudText(ui, StringHash("previousLapTime"), FormatRaceTime(entry.lastLapTime, 2));
    }
}

void HudPanels::UpdateNitroGauge(UserInterfaceSystem& ui, const ProgressEntry& entry, std::size_t gauge)
{
    // The capacity comes from the global car parameters, so every car is scaled against the same
    // maximum.
    const int32_t level = NitroLevel(entry.car->nitroAmount, cZNTCarGlobalParameters::Get().NitroCapacity);
    m_nitro[gauge].Show(ui, level);
}

void HudPanels::SetLapCounter(UserInterfaceSystem& ui, uint32_t lapCountId, const ProgressEntry& entry, uint32_t laps,
                              uint32_t lapTotalId, int32_t totalLaps)
{
    // Example: 1 lap completed in a 3-lap race writes "2" and "/3".
    SetHudText(ui, lapCountId, std::to_string(LapCounterValue(entry.lapsCompleted, laps)));
    SetHudText(ui, lapTotalId, std::string("/").append(std::to_string(totalLaps)));
}

void HudPanels::UpdateRaceStartPage(UserInterfaceSystem& ui, float dt)
{
    // The page is changed to only once; later ticks leave it as it is.
    if (!m_startPageShown) {
        m_startPageShown = true;
        ui.changeToPage(kRaceStartPageId);
    }
    // Every queued message is popped each tick. Light indices outside 0..2, or already seen, are
    // dropped, so a repeated message cannot advance the group twice.
    MessageQueue<StartLightChangeMessage> lights(GetStartLightChangeMessageQueue());
    while (const std::shared_ptr<StartLightChangeMessage> message = lights.Pop()) {
        const int32_t light = message->light;
        if (light < 0 || light >= int32_t(m_lightShown.size()) || m_lightShown[std::size_t(light)])
            continue;
        m_lightShown[std::size_t(light)] = true;
        // Each new light moves the page's group selection on by one and replays its transitions.
        ui.MoveGroupSelection(1, false);
        ui.RestartCurrentPageTransitions();
    }
    m_startPageTime += dt;
}
