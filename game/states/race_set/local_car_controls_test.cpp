/*
 * Checks that cars with a local player take STEERING, BRAKE, ACCELERATE and BOOST from their slot,
 * and that a slot in the player record overrides the race-AI record's. Also checks that the
 * vehicle's steerInput moves 60% of the way toward the negated steering on each call.
 */
#include "game/states/race_set/local_car_controls.h"

#include "game/race/systems/race_ai_test_support.h"

#include <gtest/gtest.h>

using race_ai_test::Race;

TEST(LocalCarControls, LocalCarsTakeTheirSlotsCarControlsAndSmoothTheirSteering)
{
    Race race;
    CarBody& local = race.AddCar({0, 0, 0}, 0.0f, true);    // slot 0, from its race-AI record
    CarBody& remote = race.AddCar({9, 0, 0}, 0.0f, false);  // slot 1
    CarBody& player = race.AddCar({18, 0, 0}, 0.0f, false);
    race.GivePlayer(local, true);
    race.GivePlayer(remote, false);
    GetPlayerRecord(race.GivePlayer(player, true).get())->controllerSlot = 5;   // the player record's slot wins
    const auto context = [](int32_t slot) {
        return GameSystem::Instance()->Controllers()->FindContext(slot, input_name::kCarControl);
    };
    // All three slots get the same values, so only the local-player check separates the remote car
    // from the other two.
    for (int32_t slot : {0, 1, 5}) {
        context(slot)->SetInputValue(input_name::kSteering, 0.5f);
        context(slot)->SetInputValue(input_name::kBrake, 0.25f);
        context(slot)->SetInputValue(input_name::kAccelerate, 0.75f);
        context(slot)->SetInputValue(input_name::kBoost, 1.0f);
    }
    UpdateLocalCarControls();
    for (const CarBody* car : {&local, &player}) {
        EXPECT_EQ(car->control.steering, 0.5f);
        EXPECT_EQ(car->control.brake, 0.25f);
        EXPECT_EQ(car->control.accelerate, 0.75f);
        EXPECT_EQ(car->control.boost, 1.0f);
        // From a zero start: (−0.5 − 0) × 0.6 = −0.3.
        EXPECT_FLOAT_EQ(car->vehicleRecord->steerInput, -0.3f);
    }
    // Its slot 1 was filled too, but its player is not local, so the car is skipped and keeps its
    // zero.
    EXPECT_EQ(remote.control.accelerate, 0.0f);
    UpdateLocalCarControls();
    // After a second call: −0.3 + (−0.5 − (−0.3)) × 0.6 = −0.42.
    EXPECT_FLOAT_EQ(local.vehicleRecord->steerInput, -0.42f);
}
