/*
 * Copies each local player's car-control actions into its car once per call, and eases the car's
 * vehicle steer input toward the negated steering. UpdateLocalCarControls walks the active cars
 * and skips those without a local player. For each remaining car it asks CarControllerSlot which
 * controller slot's CAR_CONTROL context to read.
 */
#include "game/states/race_set/local_car_controls.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "game/app/entity_database.h"
#include "game/app/record_fields.h"
#include "game/race/car_body.h"
#include "game/race/systems/race_ai_records.h"
#include "game/race/vehicle_component_data.h"
#include "game/session/player.h"
#include "game/ui/game_system.h"

int32_t CarControllerSlot(const CarBody& car)
{
    const auto record = GetPlayerRecord(car.player.get());
    // A negative slot in the player record counts as unset, so the race-AI record's slot is read
    // instead.
    if (record != nullptr && record->controllerSlot >= 0)
        return record->controllerSlot;
    return car.raceAiRecord != nullptr ? int32_t(ReadRecordU32(car.raceAiRecord + RaceAiRecord::kControllerSlotOffset)) : -1;
}

void UpdateLocalCarControls()
{
    GameSystem* game = GameSystem::Instance();
    const EntityStore* cars = EntityDatabase::Get().GetEntitiesOfType(CarBody::kTypeId);
    // Without the game system, its controller manager or any filed car type, no car is touched on
    // this call.
    if (game == nullptr || game->Controllers() == nullptr || cars == nullptr)
        return;
    for (const auto& entity : cars->Active()) {
        CarBody& car = entity->BodyAs<CarBody>();
        if (car.player == nullptr || !car.player->IsLocal())
            continue;
        const auto context = game->Controllers()->FindContext(CarControllerSlot(car), input_name::kCarControl);
        // A car whose slot has no CAR_CONTROL context keeps the control values it already had.
        if (context == nullptr)
            continue;
        car.control.steering = context->GetActionValue(input_name::kSteering);
        car.control.brake = context->GetActionValue(input_name::kBrake);
        car.control.accelerate = context->GetActionValue(input_name::kAccelerate);
        car.control.boost = context->GetActionValue(input_name::kBoost);
        // A low-pass step. With steering 0.5 and steerInput 0, steerInput becomes (−0.5 − 0) × 0.6
        // = −0.3. On the next call it becomes −0.3 + (−0.5 + 0.3) × 0.6 = −0.42. Cars without a
        // vehicle record take only the four control values.
        if (VehicleComponentData* vehicle = car.vehicleRecord)
            vehicle->steerInput += (-car.control.steering - vehicle->steerInput) * 0.6f;
    }
}
