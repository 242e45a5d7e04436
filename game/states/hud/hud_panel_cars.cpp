/*
 * Reads the race's progress system afresh on each call and keeps no state. From it come the
 * running entries, the local entry found by player key, the highest running position, a car count
 * that adds the finished cars, and a damage level from the vehicle record's health.
 */
#include "game/states/hud/hud_panel_cars.h"

#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/base/game_names.h"

#include <algorithm>
#include <cmath>

std::span<const ProgressEntry> RunningCars()
{
    const auto progress = RaceSystem<ProgressSystem>();
    if (progress == nullptr)
        return {};
    return progress->Entries();
}

const ProgressEntry* FindLocalEntry()
{
    for (const ProgressEntry& entry : RunningCars()) {
        if (entry.car != nullptr && uint32_t(entry.playerKey) == kPlayer1Id)
            return &entry;
    }
    return nullptr;
}

uint32_t LastRunningPosition()
{
    uint32_t last = 0;
    for (const ProgressEntry& entry : RunningCars())
        last = std::max(last, entry.position);
    return last;
}

int32_t CountRaceCars(const RaceData& race)
{
    // Seven running and one finished give 8 − 1 = 7; with no cars at all the result is -1.
    return int32_t(RunningCars().size() + race.finishedCars.size()) - 1;
}

int32_t CarDamage(const CarBody& car)
{
    // Health 47 gives floor(4.7) = 4; a car with no vehicle record reads as 0.
    return car.vehicleRecord != nullptr ? int32_t(std::floor(float(car.vehicleRecord->health) * 0.1f)) : 0;
}
