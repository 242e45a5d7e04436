/*
 * Hands a finished car body to each component of its chassis entity that implements
 * CarBoundComponent, found by a dynamic cast.
 */
#include "game/race/entities/car_bound_component.h"

#include "engine/world/entity/entity.h"
#include "game/race/car_body.h"

void BindCarComponents(CarBody& car)
{
    cEntity* entity = car.EngineEntity();
    if (entity == nullptr)
        return;
    for (int32_t slot = 0; slot < entity->ComponentCount(); ++slot)
        if (auto* component = dynamic_cast<CarBoundComponent*>(entity->ComponentAt(slot)))
            component->BindCar(car);
}
