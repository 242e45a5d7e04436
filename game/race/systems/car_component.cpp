/*
 * Implements the car visual component. The base registers the per-frame OnUpdate callback, and
 * binding links the component to its CarBody. OnUpdate turns brake, boost and elimination state
 * into game events that are sent only when a state changes, then fades the car when the wanted
 * alpha differs from the current one. The sound-source getters read the bound car's vehicle record
 * and fall back to a standing, non-player car once the car pointer is null. OnUpdate returns early
 * while the component is disabled or unbound.
 */
#include "game/race/systems/car_component.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "game/frontend/current_race.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_assembly.h"
#include "game/race/game_events.h"
#include "game/race/systems/progress_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/session/player.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

BRISOLT_REGISTER_CLASS(cZNTCarComponentBase);
BRISOLT_REGISTER_CLASS(cZNTCarComponent);

namespace {

// The status of a player record that no longer takes part.
constexpr uint32_t kInactivePlayerStatus = 2;

}  // namespace

void cZNTCarComponentBase::Start()
{
    cEntityBase* base = EntityBase();
    const int32_t slot = SlotKey();
    // Without an entity base, or with slot -1, no callback is added, so OnUpdate never runs for
    // this component.
    if (base != nullptr && slot != -1)
        base->AddUpdateCallback(1, slot, &cZNTCarComponent::OnUpdate);
}

void BindCarVisual(CarBody& car, cZNTCarComponent& component)
{
    component.m_car = &car;
    const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    // A single local slot, or none, raises no MultiPlayer event.
    if (players == nullptr || players->Slots.size() <= 1)
        return;
    for (const PlayerSlot& slot : players->Slots) {
        if (slot.playerKey != car.Entity().GetId())
            continue;
        // Indices 0 to 3 map to MultiPlayer1 to MultiPlayer4 by offset from kMultiPlayer1, so
        // index 2 gives MultiPlayer3. A matching slot with a higher index raises nothing, and the
        // loop stops at the first matching slot either way.
        if (slot.localPlayerIndex < 4)
            SendGameEvent(component.GetEntity(), GameEvent(int32_t(GameEvent::kMultiPlayer1) + slot.localPlayerIndex));
        return;
    }
}

void cZNTCarComponent::BindCar(CarBody& car) { BindCarVisual(car, *this); }

float cZNTCarComponent::SquaredReferenceSpeed() const
{
    return m_car != nullptr && m_car->vehicleRecord != nullptr ? m_car->vehicleRecord->topSpeedSquared : 0.0f;
}

bool cZNTCarComponent::IsPlayerCar() const
{
    return m_car != nullptr && m_car->player != nullptr && m_car->player->status_ != kInactivePlayerStatus;
}

float3 cZNTCarComponent::LinearVelocity() const
{
    return m_car != nullptr && m_car->vehicleRecord != nullptr ? m_car->vehicleRecord->linearVelocity : float3{0, 0, 0};
}

bool cZNTCarComponent::IsReversing() const
{
    return m_car != nullptr && m_car->vehicleRecord != nullptr && m_car->vehicleRecord->movingBackwards != 0;
}

bool cZNTCarComponent::InFinishCamera() const { return m_car != nullptr && m_car->aiControlled != 0; }

void cZNTCarComponent::OnUpdate(float dt)
{
    if (m_disabled != 0 || m_car == nullptr)
        return;
    // Brake, then boost, then the threat, so the events of one frame go out in that order.
    UpdateBrake(dt);
    UpdateBoost();
    const float alpha = UpdateEliminationThreat();
    if (alpha != m_alpha)
        Fade(alpha);
}

void cZNTCarComponent::UpdateBrake(float dt)
{
    bool braking = m_car->control.brake > 0.0f;
    // When the high-speed timer runs out, braking is forced off for that frame, so BrakeOff is
    // sent even with the pedal still held. On the next frame the pedal flips it back on, and if
    // the car is still fast the timer restarts with a new HighSpeedBrakeOn.
    if (m_highSpeedBrakeTimer > 0.0f) {
        m_highSpeedBrakeTimer -= dt;
        if (m_highSpeedBrakeTimer <= 0.0f)
            braking = false;
    }
    if (braking == (m_braking != 0))
        return;
    m_braking = braking ? 1 : 0;
    cEntity* entity = m_car->EngineEntity();
    SendGameEvent(entity, braking ? GameEvent::kBrakeOn : GameEvent::kBrakeOff);
    const VehicleComponentData* vehicle = m_car->vehicleRecord;
    if (!braking || vehicle == nullptr)
        return;
    const float3& v = vehicle->linearVelocity;
    // Squared speed is compared with the squared threshold, so no square root is taken. Only a
    // rising edge of braking reaches this check.
    if (v.x * v.x + v.y * v.y + v.z * v.z > vehicle->highSpeedBrakeSpeedSquared) {
        m_highSpeedBrakeTimer = kHighSpeedBrakeSeconds;
        SendGameEvent(entity, GameEvent::kHighSpeedBrakeOn);
    }
}

void cZNTCarComponent::UpdateBoost()
{
    // Either the flag or remaining boost time counts as boosting.
    const bool boosting = m_car->boostFlag != 0 || m_car->boostTime > 0.0f;
    if (boosting == (m_boosting != 0))
        return;
    m_boosting = boosting ? 1 : 0;
    SendGameEvent(m_car->EngineEntity(), boosting ? GameEvent::kBoostOn : GameEvent::kBoostOff);
}

float cZNTCarComponent::UpdateEliminationThreat()
{
    const PlaylistRace* race = CurrentRace();
    // Outside an elimination race the car stays fully opaque at alpha 1, and the threat flag is
    // left as it is.
    if (race == nullptr || race->settings.raceMode != kRaceModeElimination)
        return 1.0f;
    GameSystem* game = GameSystem::Instance();
    auto* state = game != nullptr
                      ? dynamic_cast<GameState*>(game->States().GetState(StringHash(GameState::kName)).get())
                      : nullptr;
    const RaceData* data = state != nullptr ? state->GetRaceData() : nullptr;
    const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName));
    if (data == nullptr || data->eliminationActive == 0 || progress == nullptr)
        return 1.0f;

    const int32_t position = m_car->racePosition;
    // The car whose position equals the entry count minus one is threatened: with 6 progress
    // entries, position 5 is. A position of 0 or below never is.
    const bool threatened = position > 0 && position == int32_t(progress->Entries().size()) - 1;
    float alpha = 1.0f;
    // Only the car the race data names as fading takes the fraction, and only while it is below 1.
    // For example, a fraction of 0.4 gives alpha 0.4.
    if (data->eliminationFadingCar == m_car->Id() && data->eliminationFraction < 1.0f)
        alpha = data->eliminationFraction;
    if (threatened != (m_threatened != 0)) {
        m_threatened = threatened ? 1 : 0;
        SendGameEvent(m_car->EngineEntity(),
                      threatened ? GameEvent::kEliminationThreatOn : GameEvent::kEliminationThreatOff);
    }
    return alpha;
}

void cZNTCarComponent::Fade(float alpha)
{
    static const cString kVehicle("common/render/materials/vehicle.mat");
    static const cString kVehicleAlphaTest("common/render/materials/vehicle_alphatest.mat");
    static const cString kWheel("common/render/materials/common.mat");
    static const cString kWheelAlphaTest("common/render/materials/common_alphatest.mat");

    cEntity* wheels[CarBody::kWheelCount] = {};
    for (int32_t i = 0; i < CarBody::kWheelCount; ++i)
        wheels[i] = GetWheelEntity(*m_car, i);
    // An m_alpha of 1 means the car is still opaque, so this call begins a fade. Materials are
    // swapped only on that first step and when returning to 1, not on each step in between.
    const bool begins = m_alpha == 1.0f;
    if (begins || alpha == 1.0f) {
        auto replace = [begins](cEntity* entity, const cString& opaque, const cString& alphaTest) {
            if (c3DNode* node = entity != nullptr ? entity->GetModelNode() : nullptr)
                c3DEngine::ReplaceMaterial(*node, begins ? opaque : alphaTest, begins ? alphaTest : opaque, true);
        };
        replace(m_car->EngineEntity(), kVehicle, kVehicleAlphaTest);
        for (cEntity* wheel : wheels)
            replace(wheel, kWheel, kWheelAlphaTest);
    }
    // The run report line is written once per component, on its first fade.
    if (begins && !m_fadeReported) {
        m_fadeReported = true;
        ReportRun("race elimination fade: %s fading", RunReportDriverName(*m_car).c_str());
    }
    m_alpha = alpha;
    // Alpha is scaled to a byte and truncated: alpha 0.5 gives 127, and alpha 1 gives 255.
    const cColor colour{{255, 255, 255, uint8_t(alpha * 255.0f)}};
    if (cEntity* entity = m_car->EngineEntity())
        entity->SetModelColor(colour);
    for (cEntity* wheel : wheels)
        if (wheel != nullptr)
            wheel->SetModelColor(colour);
}
