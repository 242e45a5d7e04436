#pragma once
// Test helpers of the race systems: cars and props filed in the EntityDatabase, emptied with
// every message queue the race systems drain or post after each test.

#include "game/app/entity_database.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/systems/pit_stop_indicator_system.h"
#include "game/race/vehicle_component_data.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

class RaceSystemsTest : public testing::Test {
protected:
    void TearDown() override
    {
        EntityDatabase::Get().Clear();
        GetHealthChangeMessageQueue().clear();
        GetOilBarrelChangeMessageQueue().clear();
        GetWaterBarrelChangeMessageQueue().clear();
        GetExplodingBarrelChangeMessageQueue().clear();
        GetCarExplosionDamageMessageQueue().clear();
        GetWheelMaterialChangeMessageQueue().clear();
        GetPitStopIndicatorPositionMessageQueue().clear();
    }

    // A car with its own vehicle record.
    CarBody& AddCar(uint32_t id)
    {
        auto car = EntityDatabase::Get().CreateBody<CarBody>(id);
        car->vehicleRecord = &m_vehicles.emplace_back();
        return *car;
    }

    template <class Body>
    Body& AddProp(uint32_t id)
    {
        return *EntityDatabase::Get().CreateBody<Body>(id);
    }

private:
    std::deque<VehicleComponentData> m_vehicles;
};
