#include "game/states/hud/race_hud_panels.h"

#include "engine/platform/string_hash.h"
#include "game/app/car_global_parameters.h"
#include "game/frontend/race_settings.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/game_state.h"
#include "game/states/hud/race_time_text.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/ui/user_interface_system.h"

#include <cmath>

namespace {

constexpr uint32_t kHudPageId = StringHash("HUD_PAGE");
constexpr uint32_t kRaceStartPageId = StringHash("RACE_START_PAGE");
constexpr uint32_t kLocalPlayerId = StringHash("Player_1");
constexpr float kRaceTimeWarningSeconds = 60.0f;
constexpr int32_t kNitroLevels = 10;

// The running car of the local player; null when it has none.
const ProgressEntry* FindLocalEntry()
{
    const auto progress = RaceSystem<ProgressSystem>();
    if (progress == nullptr)
        return nullptr;
    for (const ProgressEntry& entry : progress->Entries()) {
        if (entry.car != nullptr && uint32_t(entry.playerKey) == kLocalPlayerId)
            return &entry;
    }
    return nullptr;
}

// The cars still running plus the finished ones, less one: the last position's index.
int32_t CountRaceCars(const RaceData& race)
{
    const auto progress = RaceSystem<ProgressSystem>();
    const std::size_t running = progress != nullptr ? progress->Entries().size() : 0;
    return int32_t(running + race.finishedCars.size()) - 1;
}

int32_t CarDamage(const CarBody& car)
{
    return car.vehicleRecord != nullptr ? int32_t(std::floor(float(car.vehicleRecord->health) * 0.1f)) : 0;
}

}  // namespace

int32_t NitroLevel(float nitro, float maximum)
{
    if (!(maximum > 0.0f) || std::isnan(nitro))
        return 0;
    const float level = std::floor(nitro / maximum * float(kNitroLevels));
    return level <= 0.0f ? 0 : level >= float(kNitroLevels) ? kNitroLevels : int32_t(level);
}

int32_t LapCounterValue(int32_t lapsDone, uint32_t laps)
{
    const int64_t value = int64_t(lapsDone) + 1;
    return int32_t(value > int64_t(laps) ? int64_t(laps) : value);
}

HudPanels::HudPanels()
    : m_position(kHudPageId, StringHash("racePositionGroup")),
      m_total(kHudPageId, StringHash("raceTotalPositionGroup")),
      m_damage(kHudPageId, StringHash("damageGroup")),
      m_nitro{HudNumberGroup(kHudPageId, StringHash("nitroGroup")), HudNumberGroup(kHudPageId, StringHash("nitroP1Group")),
              HudNumberGroup(kHudPageId, StringHash("nitroP2Group")), HudNumberGroup(kHudPageId, StringHash("nitroP3Group")),
              HudNumberGroup(kHudPageId, StringHash("nitroP4Group"))}
{
}

void HudPanels::Reset()
{
    *this = HudPanels();
}

void HudPanels::Update(const HudPanelContext& context)
{
    if (context.raceMode == kRaceModeStandard && context.gameType == kGameTypeSingle)
        UpdateStandardSinglePanel(context);
    else if (context.raceMode == kRaceModeStandard && context.gameType == kGameTypeOnline)
        UpdateStandardOnlinePanel(context);
}

void HudPanels::UpdateStandardSinglePanel(const HudPanelContext& context)
{
    ShowLapDirection(context.ui, context.forward);
    if (const ProgressEntry* entry = FindLocalEntry())
        UpdateOnePlayerPanel(context, *entry, true);
}

void HudPanels::UpdateStandardOnlinePanel(const HudPanelContext& context)
{
    ShowLapDirection(context.ui, context.forward);
    if (const ProgressEntry* entry = FindLocalEntry())
        UpdateOnePlayerPanel(context, *entry, false);
}

void HudPanels::UpdateOnePlayerPanel(const HudPanelContext& context, const ProgressEntry& entry, bool nitroGauge)
{
    UserInterfaceSystem& ui = context.ui;
    m_position.Show(ui, int32_t(entry.position));
    m_total.Show(ui, CountRaceCars(context.race));
    m_damage.Show(ui, CarDamage(*entry.car));
    ShowRaceTime(ui, context.race.timeLeft);
    SetHudText(ui, StringHash("lapTime"), entry.lap < 0 ? std::string("00:00:00") : FormatRaceTime(entry.lapTime, 2));
    if (entry.lapsCompleted > 0) {
        SetHudText(ui, StringHash("bestLap"), FormatRaceTime(entry.bestLapTime, 2));
        SetHudText(ui, StringHash("previousLapTime"), FormatRaceTime(entry.lastLapTime, 2));
    }
    if (nitroGauge)
        UpdateNitroGauge(ui, entry.car->nitroAmount, 0);
    SetHudText(ui, StringHash("lapCount"), std::to_string(LapCounterValue(entry.lapsCompleted, context.laps)));
    SetHudText(ui, StringHash("lapTotal"), "/" + std::to_string(context.laps));
    // The progress keeps whether the car drives backwards; the panel times how long.
    m_wrongWayTime = entry.drivingBackwards ? m_wrongWayTime + context.dt : 0.0f;
    const bool wrongWay = entry.drivingBackwards && m_wrongWayTime > kWrongWaySeconds;
    if (!m_wrongWaySet || wrongWay != m_wrongWay) {
        m_wrongWaySet = true;
        m_wrongWay = wrongWay;
        ShowHudItem(ui, StringHash("wrongWayBackground"), wrongWay);
        ShowHudItem(ui, StringHash("wrongWay"), wrongWay);
    }
}

void HudPanels::UpdateNitroGauge(UserInterfaceSystem& ui, float nitro, std::size_t gauge)
{
    const int32_t level = NitroLevel(nitro, cZNTCarGlobalParameters::Get().NitroCapacity);
    m_nitro[gauge].Show(ui, level);
}

void HudPanels::ShowLapDirection(UserInterfaceSystem& ui, bool forward)
{
    if (m_lapDirectionShown)
        return;
    m_lapDirectionShown = true;
    ShowHudItem(ui, StringHash("lapClockwise"), forward);
    ShowHudItem(ui, StringHash("lapCounterClockwise"), !forward);
}

void HudPanels::ShowRaceTime(UserInterfaceSystem& ui, float timeLeft)
{
    if (!(timeLeft < kRaceTimeWarningSeconds))
        return;
    SetHudText(ui, StringHash("raceTime"), FormatRaceTime(timeLeft, 2));
    if (!m_raceTimeShown) {
        m_raceTimeShown = true;
        ShowHudItem(ui, StringHash("raceTime"), true);
        ShowHudItem(ui, StringHash("skullIcon"), true);
    }
}

void HudPanels::UpdateRaceStartPage(UserInterfaceSystem& ui, float dt)
{
    if (!m_startPageShown) {
        m_startPageShown = true;
        ui.changeToPage(kRaceStartPageId);
    }
    MessageQueue<StartLightChangeMessage> lights(GetStartLightChangeMessageQueue());
    while (const std::shared_ptr<StartLightChangeMessage> message = lights.Pop()) {
        const int32_t light = message->light;
        if (light < 0 || light >= int32_t(m_lightShown.size()) || m_lightShown[std::size_t(light)])
            continue;
        m_lightShown[std::size_t(light)] = true;
        ui.MoveGroupSelection(1, false);
        ui.RestartCurrentPageTransitions();
    }
    m_startPageTime += dt;
}
