#include "game/race/systems/car_component.h"

#include "game/race/car_body.h"
#include "game/race/systems/race_systems_test_support.h"

namespace {

using CarComponentTest = RaceSystemsTest;

// A car taken out of the race (an eliminated one) is suspended and then deleted while its engine
// sound still updates and reads it through the component: the component lets go of the car.
TEST_F(CarComponentTest, ASuspendedComponentReadsAStandingCarOnceItsCarIsGone)
{
    CarBody& car = AddCar(1);
    car.vehicleRecord->linearVelocity = float3{12.0f, 0.0f, 0.0f};
    car.vehicleRecord->movingBackwards = 1;
    car.aiControlled = 1;
    cZNTCarComponent component;
    component.BindCar(car);
    EXPECT_EQ(component.LinearVelocity().x, 12.0f);
    EXPECT_TRUE(component.IsReversing());
    EXPECT_TRUE(component.InFinishCamera());

    component.Suspend();
    EntityDatabase::Get().Clear();
    EXPECT_EQ(component.Car(), nullptr);
    EXPECT_EQ(component.LinearVelocity().x, 0.0f);
    EXPECT_FALSE(component.IsReversing());
    EXPECT_FALSE(component.InFinishCamera());
    EXPECT_FALSE(component.IsPlayerCar());
    component.OnUpdate(1.0f / 60.0f);
}

}  // namespace
