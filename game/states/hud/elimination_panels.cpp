/*
 * Draws the elimination race HUD. The single and online panels share one update, which shows the
 * lap direction, then the local car's position, damage, last-place red alert, elimination timer,
 * time left and laps. Only the single panel draws the nitro gauge; only the online panel adds the
 * score rows. The red alert and the timer's pause state switch items only when the remembered
 * value changes.
 */
#include "engine/platform/string_hash.h"
#include "game/race/systems/progress_system.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_panel_cars.h"
#include "game/states/hud/race_hud_panels.h"
#include "game/states/hud/race_time_text.h"
#include "game/ui/user_interface_system.h"

#include <string>

void HudPanels::UpdateEliminationSinglePanel(const HudPanelContext& context)
{
    UpdateEliminationPanel(context, true);
}

void HudPanels::UpdateEliminationOnlinePanel(const HudPanelContext& context)
{
    // The online panel passes false, so it draws no nitro gauge.
    UpdateEliminationPanel(context, false);
    // The score rows: each running car's name and place in the row of its position.
    static const HudRowIds kNames = MakeHudRowIds("pos_box");
    static const HudRowIds kPlaces = MakeHudRowIds("pos_sml");
    for (const ProgressEntry& entry : RunningCars()) {
        SetHudWideText(context.ui, HudRowId(kNames, entry.position), entry.playerName);
        // Positions count from 0 and are shown from 1.
        SetHudText(context.ui, HudRowId(kPlaces, entry.position), std::to_string(entry.position + 1));
    }
}

void HudPanels::UpdateEliminationPanel(const HudPanelContext& context, bool nitroGauge)
{
    UserInterfaceSystem& ui = context.ui;
    ShowLapDirection(ui, context.forward);
    const ProgressEntry* entry = FindLocalEntry();
    // Without a local car entry, only the lap direction is updated this tick.
    if (entry == nullptr)
        return;
    ShowPositionDigits(context, *entry);
    ShowDamage(ui, *entry->car);
    // The red alert shows while the local car holds the last running position.
    ShowRedAlert(ui, m_redAlert, entry->position == LastRunningPosition(), StringHash("positionBackground"),
                 StringHash("positionBackgroundRedAlert"));
    UpdateEliminationTimer(ui, context.race);
    ShowRaceTime(ui, context.race.timeLeft, false);
    if (nitroGauge)
        UpdateNitroGauge(ui, *entry, 0);
    SetLapCounter(ui, StringHash("lapCount"), *entry, context.laps, StringHash("lapTotal"), context.race.lapCount);
    m_wrongWay.Update(ui, entry->drivingBackwards, context.dt, StringHash("wrongWayBackground"), StringHash("wrongWay"));
}

void HudPanels::ShowRedAlert(UserInterfaceSystem& ui, HudVisibility& memory, bool last, uint32_t backgroundId,
                             uint32_t redAlertId)
{
    // The items are switched only when the remembered visibility reports a change, not on every
    // tick.
    if (!memory.Changed(last))
        return;
    ShowHudItem(ui, redAlertId, last);
    ShowHudItem(ui, backgroundId, !last);
}

void HudPanels::UpdateEliminationTimer(UserInterfaceSystem& ui, const RaceData& race)
{
    if (race.eliminationActive == 0)
        return;
    // The lap items are hidden once, when the elimination phase starts, and the flag keeps them
    // from being hidden again on later ticks.
    if (!m_eliminationLapItemsHidden) {
        m_eliminationLapItemsHidden = true;
        for (const char* item : {"lapBackground", "lapClockwise", "lapCounterClockwise", "lapCount", "lapTotal"})
            ShowHudItem(ui, StringHash(item), false);
    }
    SetHudText(ui, StringHash("eliminationTime"), FormatRaceTime(race.eliminationTimer, 2));
    const bool paused = race.eliminationPaused != 0;
    // During the pause after an elimination, the time and icon are hidden; they return when the
    // pause ends.
    if (m_eliminationPaused.Changed(paused)) {
        ShowHudItem(ui, StringHash("eliminationTime"), !paused);
        ShowHudItem(ui, StringHash("eliminationIcon"), !paused);
    }
}
