/*
 * Hands a car to the race AI by binding the free race-AI component held in the car's own store,
 * and takes the car back by releasing that component. LetRaceAiDriveCar also copies the player's
 * controller slot into the race-AI record at byte 172. GiveCarRaceAi marks the car AI-controlled
 * only when the binding happened.
 */
#include "game/race/entities/car_race_ai.h"

#include "engine/platform/string_hash.h"
#include "game/app/component.h"
#include "game/app/component_store.h"
#include "game/app/record_fields.h"
#include "game/race/car_body.h"
#include "game/race/entities/component_binding.h"
#include "game/session/player.h"
#include "game/ui/base/string_ids.h"

namespace {

constexpr std::size_t kControllerSlotOffset = 172;

}  // namespace

bool LetRaceAiDriveCar(CarBody& car)
{
    ComponentStore* store = car.Entity().GetComponent(kRaceAiComponentDataId);
    if (store == nullptr || store->Free().empty())
        return false;
    // A copy: binding takes the component off the free list, which would release a reference.
    const std::shared_ptr<Component> component = store->Free().front();
    ActivateRaceAiComponent(component, car);
    const std::shared_ptr<PlayerRecord> record = GetPlayerRecord(car.player.get());
    // Without a player record or a race-AI record, the component is still bound and true is
    // returned; only the slot copy is skipped.
    if (record != nullptr && car.raceAiRecord != nullptr)
        WriteRecordU32(car.raceAiRecord + kControllerSlotOffset, uint32_t(record->controllerSlot));
    return true;
}

void GiveCarRaceAi(CarBody& car)
{
    if (LetRaceAiDriveCar(car))
        car.aiControlled = 1;
}

void ActivateRaceAiComponent(const std::shared_ptr<Component>& component, CarBody& car)
{
    BindComponent(car.Entity(), component, kRaceAiComponentDataId);
}

void ReleaseRaceAiComponent(CarBody& car, const std::shared_ptr<Component>& component)
{
    ReleaseComponent(car.Entity(), component, kRaceAiComponentDataId);
}
