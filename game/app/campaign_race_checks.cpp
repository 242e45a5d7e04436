/*
 * Answers the campaign's race questions from the entity database and installs those answers,
 * together with the bot name draw, into the global check table.
 */
#include "game/app/campaign_race_checks.h"

#include "game/app/car_global_parameters.h"
#include "game/app/entity_database.h"
#include "game/frontend/campaign_manager.h"
#include "game/race/vehicle_component_data.h"

#include <algorithm>

namespace {

// Any level at or above this counts: damage level 3 or more makes CarAtHighestDamage true, and 2
// does not.
constexpr int32_t kHighestDamageStage = 3;

template <class Barrel>
bool AllSetOff()
{
    // all_of is true on an empty range, so a kind with no active barrels never blocks the result,
    // and a race without barrels answers true.
    return std::ranges::all_of(EntityDatabase::Get().ActiveBodies<Barrel>(),
                               [](const Barrel& barrel) { return barrel.state != 0; });
}

}  // namespace

bool CarAtHighestDamage(uint32_t playerId)
{
    const std::shared_ptr<CarBody> car = EntityDatabase::Get().FindCar(playerId);
    return car != nullptr && car->vehicleRecord != nullptr && car->vehicleRecord->damageLevel >= kHighestDamageStage;
}

bool AllBarrelsSetOff()
{
    return AllSetOff<ExplodingBarrelEntityType>() && AllSetOff<WaterBarrelEntityType>() && AllSetOff<OilBarrelEntityType>();
}

void InstallCampaignRaceChecks()
{
    g_campaignRaceChecks.carAtHighestDamage = &CarAtHighestDamage;
    g_campaignRaceChecks.allBarrelsSetOff = &AllBarrelsSetOff;
    // Get() is called at draw time, so the server present then, or the built-in defaults, draws
    // the names.
    g_campaignRaceChecks.pickBotNames = [] { cZNTCarGlobalParameters::Get().PickBotNames(); };
}
