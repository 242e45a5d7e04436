/*
 * Runs the handling once per tick. It walks the active car bodies by their position in the list
 * and builds a CarHandlingTick for each from the body, its vehicle record, the state at that
 * position, the tuning, the global parameters and the tick and game times. It stabilises each car,
 * and only with a wheel grounded does it steer and then drive it. Forces leave only through the
 * Post helpers, as car force messages.
 */
#include "game/physics/handling/car_handler_component_system.h"

#include "game/app/car_global_parameters.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/physics/handling/car_handling_tick.h"
#include "game/physics/messages/physics_messages.h"

CarHandlerComponentSystem::CarHandlerComponentSystem()
{
    for (uint32_t n = 0; n < kInitialStates; ++n)
        m_states.emplace(n, CarHandlingState{});
}

void CarHandlerComponentSystem::Reset()
{
    m_states.clear();
}

CarHandlingState& CarHandlerComponentSystem::GetCarState(uint32_t n)
{
    return m_states[n];
}

void CarHandlerComponentSystem::Update()
{
    const auto cars = EntityDatabase::Get().ActiveBodies<CarBody>();
    const float dt = cPRGame::GetTickTime();
    const float now = cPRGame::GetGameTime();
    for (uint32_t n = 0; n < cars.size(); ++n) {
        CarBody& car = cars[n];
        // The state is fetched before the record check, so a car without a record still gets an
        // entry at its position.
        CarHandlingState& state = GetCarState(n);
        if (!car.vehicleRecord)
            continue;
        CarHandlingTick tick{car, *car.vehicleRecord, state, m_tuning, cZNTCarGlobalParameters::Get(), dt, now};
        StabiliseCar(tick);
        if (tick.grounded == 0)
            continue;
        DriveCar(tick, SteerCar(tick));
    }
}

void CarHandlingTick::PostLocal(const float3& point, const float3& force) const
{
    PostCarForce(car.Id(), &point, &force, 1);
}

void CarHandlingTick::PostWorld(const float3& point, const float3& force) const
{
    PostCarForce(car.Id(), &point, &force, 0);
}

void CarHandlingTick::PostLocalCouple(float force, const float3& point, const float3& otherPoint) const
{
    // Equal and opposite local x forces at two points cancel as a net push and leave only a
    // turning moment.
    PostLocal(point, {force, 0.0f, 0.0f});
    PostLocal(otherPoint, {-force, 0.0f, 0.0f});
}
