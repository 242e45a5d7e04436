/*
 * Applies the race's health-change messages to car bodies and steps pit repairs each tick. Update
 * pops every queued message and matches it against the active cars. HandleMessage turns impacts
 * into damage and turns pit-surface kinds into EnterPit and LeavePit, which set the car's inPit
 * flag and the vehicle record's repair time. Repair then reads that repair time: while it is set,
 * it adds health in steps and posts phase-0 indicator reports; once it is cleared, the car body's
 * repair end time drives phase-1 reports for a limited time.
 */
#include "game/race/systems/health_component_system.h"

#include "engine/platform/string_hash.h"
#include "game/app/car_global_parameters.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/app/ui_sounds.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_damage.h"
#include "game/race/game_events.h"
#include "game/race/systems/pit_stop_indicator_system.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/race/systems/progress_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

void PostIndicator(const CarBody& car, float ratio, int32_t phase)
{
    // The indicator sits at the car's spatial transform, or at the identity when the car has no
    // spatial record.
    auto transform = std::make_shared<mat4x4>(car.spatialRecord != nullptr ? SpatialRecordTransform(car.spatialRecord)
                                                                           : kMat4x4Identity);
    PostMessage(GetPitStopIndicatorPositionMessageQueue(),
                std::make_shared<PitStopIndicatorPositionMessage>(car.Id(), std::move(transform), ratio, phase));
}

// Players' pit stops only: the computer drivers' would fill the report every lap.
void ReportPitStop(const CarBody& car, const char* what)
{
    if (AnyRaceAiComponents(car))
        return;
    // Callers must pass a car with a vehicle record; Update checks this before any handler runs.
    const VehicleComponentData& vehicle = *car.vehicleRecord;
    ReportRun("race pit stop: %s %s %u of %u health", RunReportDriverName(car).c_str(), what, unsigned(vehicle.health),
              unsigned(vehicle.maxHealth));
}

}  // namespace

cUISounds* HealthComponentSystem::Sounds() const
{
    // Sounds given at construction win; otherwise the game's own sounds are used, or null without
    // a game instance, so callers must check the result.
    if (m_sounds != nullptr)
        return m_sounds;
    cPRGame* game = cPRGame::Instance();
    return game != nullptr ? &game->UISounds() : nullptr;
}

void HealthComponentSystem::Update()
{
    EntityDatabase& entities = EntityDatabase::Get();
    // Returning before the pop leaves the messages queued for a later tick that has cars.
    if (!entities.HasType(CarBody::kTypeId))
        return;
    const float now = cPRGame::GetGameTime();
    MessageQueue<HealthChangeMessage> queue(GetHealthChangeMessageQueue());
    // A popped message whose id matches no eligible car is dropped, not re-queued.
    while (const auto message = queue.Pop())
        for (CarBody& car : entities.ActiveBodies<CarBody>())
            if (car.Id() == message->entityId && car.outOfRace == 0 && car.vehicleRecord != nullptr)
                HandleMessage(car, message->kind, message->amount, now);

    // Repair runs after every message is handled, so a car entering the pit gets its first phase-0
    // report in the same tick.
    for (CarBody& car : entities.ActiveBodies<CarBody>())
        if (car.outOfRace == 0 && car.vehicleRecord != nullptr)
            Repair(car, now);
}

void HealthComponentSystem::HandleMessage(CarBody& car, int32_t kind, float value, float now) const
{
    switch (kind) {
    case HealthChangeMessage::kWall:
    case HealthChangeMessage::kCar: {
        // For a strength of 100000 and a factor of 1: 100000 × 7.3134146e-07 × 100 ≈ 7.31, which
        // truncates to 7. Because of fabs, a negative strength costs the same.
        const float amount = car.vehicleRecord->damageFactor * std::fabs(value * kImpactScale * 100.0f);
        ApplyDamage(car, static_cast<uint32_t>(amount));
        break;
    }
    case HealthChangeMessage::kLooseTyre:
        ApplyDamage(car, 1);
        break;
    case HealthChangeMessage::kPitRepair:
        // A repeated entry while the car is already in the pit is ignored, so the repair clock is
        // not restarted.
        if (car.inPit == 0)
            EnterPit(car, now);
        break;
    case HealthChangeMessage::kPitRepairDone:
        // A repeated exit is ignored, so the pit stop is counted once.
        if (car.inPit != 0)
            LeavePit(car, now);
        break;
    default:
        break;
    }
}

void HealthComponentSystem::EnterPit(CarBody& car, float now) const
{
    VehicleComponentData& vehicle = *car.vehicleRecord;
    car.inPit = 1;
    // The repair clock starts now; the first step comes only after kRepairInterval has passed,
    // never in the entry tick.
    vehicle.repairTime = now;
    const bool needsRepair = vehicle.health < vehicle.maxHealth;
    if (needsRepair)
        ReportPitStop(car, "in at");
    // The nitro check is independent of health, so a full car with an empty tank still gets the
    // event.
    const bool needsNitro = cZNTCarGlobalParameters::Get().NitroCapacity > car.nitroAmount;
    if (needsRepair && !AnyRaceAiComponents(car))
        if (cUISounds* sounds = Sounds())
            sounds->Play(cUISounds::kPlayerRepaired);
    if (needsRepair || needsNitro) {
        car.repairRequested = 1;
        SendGameEvent(car.EngineEntity(), GameEvent::kRepaired);
    }
}

void HealthComponentSystem::LeavePit(CarBody& car, float now)
{
    car.inPit = 0;
    // The exit is reported only while a repair was still running on a damaged car; a repair that
    // already reached full was reported as repaired to.
    if (car.vehicleRecord->repairTime != kNoRepair && car.vehicleRecord->health < car.vehicleRecord->maxHealth)
        ReportPitStop(car, "out at");
    car.vehicleRecord->repairTime = kNoRepair;
    // This starts the phase-1 window, which Repair also runs in this same tick.
    car.repairEndTime = now;
    if (PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(car.Id()))
        ++record->statistics.totalPitstops_;
}

// A repair step at most every kRepairInterval; the tick after the car is full ends the repair.
void HealthComponentSystem::Repair(CarBody& car, float now)
{
    VehicleComponentData& vehicle = *car.vehicleRecord;
    // The ratio is taken before this tick's step, so a car at 95 of 100 reports 0.95 in the tick
    // that raises it to 97. A maximum of 0 gives 0 instead of a division by zero.
    const float ratio = vehicle.maxHealth != 0 ? float(vehicle.health) / float(vehicle.maxHealth) : 0.0f;
    if (vehicle.repairTime != kNoRepair) {
        // Keeping the health from before the step means the tick that reaches full still posts
        // phase 0; only the next tick ends the repair.
        const uint32_t healthBefore = vehicle.health;
        if (now - vehicle.repairTime >= kRepairInterval) {
            if (vehicle.health < vehicle.maxHealth) {
                // The min clamps the final step; for example, 99 + 2 becomes 100.
                SetHealth(car, std::min(vehicle.health + kRepairStep, vehicle.maxHealth));
                if (vehicle.health == vehicle.maxHealth)
                    ReportPitStop(car, "repaired to");
            }
            vehicle.repairTime = now;
        }
        if (healthBefore < vehicle.maxHealth) {
            PostIndicator(car, ratio, PitStopIndicatorPositionMessage::kRepairing);
        } else {
            // Ending here clears the repair time that LeavePit would otherwise report as out at.
            vehicle.repairTime = kNoRepair;
            car.repairEndTime = now;
        }
    } else if (car.repairEndTime != kNoRepairEnd) {
        // With <=, a report at exactly 1 s after the end is still posted; past that, the end time
        // is cleared and the reports stop.
        if (now - car.repairEndTime <= kIndicatorLinger)
            PostIndicator(car, ratio, PitStopIndicatorPositionMessage::kRepairOver);
        else
            car.repairEndTime = kNoRepairEnd;
    }
}
