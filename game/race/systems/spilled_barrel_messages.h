#pragma once
// What the oil and water barrel systems share: one pass over a barrel message queue. A value-0
// message for a barrel still intact (state 0) moves it to its hit state; any other message whose
// id is a car's sets (value 1, the car entered a spill) or clears (value 2, it left) the car's
// surface override. Messages are taken in the queue's pop order. Without a list of the barrel
// type nothing is popped, so car messages wait until such barrels exist.

#include "game/app/entity_database.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/game_message.h"

#include <cstdint>
#include <functional>

// The PhysX material index of a collision material name id; 0 when it is not registered.
using MaterialIndexLookup = std::function<uint16_t(uint32_t materialName)>;

template <class Barrel, class Message>
void HandleSpilledBarrelMessages(PendingList<Message>& pending, int32_t hitState, uint32_t spillMaterial,
                                 const MaterialIndexLookup& findMaterialIndex)
{
    EntityDatabase& entities = EntityDatabase::Get();
    if (!entities.HasType(Barrel::kTypeId))
        return;
    MessageQueue<Message> queue(pending);
    while (const auto message = queue.Pop()) {
        bool barrelHit = false;
        for (Barrel& barrel : entities.ActiveBodies<Barrel>())
            if (barrel.Id() == message->id && message->state == 0 && barrel.state == 0) {
                barrel.previousState = 0;
                barrel.state = hitState;
                barrelHit = true;
            }
        if (barrelHit)
            continue;
        for (CarBody& car : entities.ActiveBodies<CarBody>()) {
            if (car.Id() != message->id || car.vehicleRecord == nullptr)
                continue;
            if (message->state == 1)
                car.vehicleRecord->surfaceOverride = findMaterialIndex ? findMaterialIndex(spillMaterial) : 0;
            else if (message->state == 2)
                car.vehicleRecord->surfaceOverride = VehicleComponentData::kNoSurfaceOverride;
        }
    }
}
