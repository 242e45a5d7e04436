// The follow cameras find their players' cars among the cars of the race's entity database.

#include "engine/world/entity/entity.h"
#include "game/app/entity_database.h"
#include "game/race/follow_camera.h"

namespace {

FollowCamera::Car FindFollowedCar(uint32_t playerKey)
{
    EntityDatabase* entities = EntityDatabase::Instance();
    if (entities == nullptr)
        return {};
    const std::shared_ptr<CarBody> car = entities->FindCar(playerKey);
    if (car == nullptr)
        return {};
    return {car.get(), car->EngineEntity()};
}

[[maybe_unused]] const bool s_carLookupInstalled = (FollowCamera::SetCarLookup(&FindFollowedCar), true);

}  // namespace
