// The headless grid: the race driver loads the sample track and eight sample cars, spawns them
// on their grid slots, each on its own controller slot, and lets them settle on the physics
// stand-in.

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_names.h"
#include "game/app/record_fields.h"
#include "game/app/track_management_system.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/car_body.h"
#include "game/race/systems/race_ai_records.h"
#include "game/race/vehicle_component_data.h"
#include "game/session/player.h"
#include "tests/race/race_test_fixture.h"

#include <cmath>

// Nine names for eight cars, so the names never run short in this race.
TEST_F(RaceTest, EightSampleCarsRestOnTheirGridSlots)
{
    for (const char* name : {"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy"})
        carParameters.BotNames.PushBack(cString(name));
    // Each pass enters a fresh race, once forward and once reversed.
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        RaceSettings settings;
        settings.reverse = reverse;
        settings.shortcuts = 1;
        settings.barrels = 1;
        EnterRace(settings);
        // SetUpRace returns the number of cars set up; 180 physics steps then let them settle.
        ASSERT_EQ(driver->SetUpRace(std::vector<std::string>(8, "lightning"), 1), 8);
        driver->StartRunning();
        driver->RunPhysics(180);

        const auto track = GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName));
        const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName));
        const ControllerManager& controllers = *GameSystem::Instance()->Controllers();
        for (int slot = 0; slot < 8; ++slot) {
            SCOPED_TRACE(slot);
            const CarBody& car = driver->Car(size_t(slot));
            EXPECT_EQ(car.player->record->gridSlot, slot);
            EXPECT_EQ(car.mountPoints.size(), 7u);
            EXPECT_NE(car.highSpeedBrakeSpeed, 0.0f);
            float3 grid{};
            track->GetGridPlacement(slot, grid);
            mat4x4 pose = kMat4x4Identity;
            ASSERT_TRUE(physics->Core().ReadActorPose(car.Id(), pose)) << "the car has its actor";
            // Within 0.3 of the grid placement on the ground plane, between 0 and 1.5 high, and
            // upright with the up axis's vertical part above 0.99.
            EXPECT_NEAR(pose.m[0][3], grid.x, 0.3f);
            EXPECT_NEAR(pose.m[2][3], grid.z, 0.3f);
            EXPECT_GT(pose.m[1][3], 0.0f) << "above the ground";
            EXPECT_LT(pose.m[1][3], 1.5f) << "resting on it";
            EXPECT_GT(pose.m[1][1], 0.99f) << "upright";
            EXPECT_LT(std::fabs(car.vehicleRecord->linearVelocity.z), 0.1f) << "at rest";
            // Slot 0 has no race AI components; every other slot does.
            EXPECT_EQ(AnyRaceAiComponents(car), slot != 0) << "the first car is the local player's";
            EXPECT_TRUE(car.player->IsLocal()) << "offline this machine hosts every driver";
            EXPECT_EQ(car.player->record->controllerSlot, slot);
            EXPECT_NE(controllers.FindContext(slot, input_name::kCarControl), nullptr) << "each car has its own controls";
            if (slot != 0) {
                ASSERT_NE(car.raceAiRecord, nullptr);
                // The AI record's controller slot is read raw at its offset and has to match the
                // car's slot.
                EXPECT_EQ(ReadRecordU32(car.raceAiRecord + RaceAiRecord::kControllerSlotOffset), uint32_t(slot));
            }
        }
        const auto& players = driver->Players();
        // The first picked name goes to player 1, as player 0 is the local player.
        const cString& picked = carParameters.PickedBotNames[0];
        EXPECT_EQ(players[1]->entry_.name_, std::u16string(picked.Text(), picked.Text() + picked.Length()))
            << "the computer drivers take the picked names in order";
    }
}

TEST_F(RaceTest, AnEighthComputerDriverTakesTheFallbackName)
{
    for (const char* name : {"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy"})
        carParameters.BotNames.PushBack(cString(name));
    RaceSettings settings;
    settings.shortcuts = 1;
    EnterRace(settings);
    // Called with 0 here instead of the 1 used above; player 7 then gets the fallback name while
    // player 6 does not, although nine names are listed.
    ASSERT_EQ(driver->SetUpRace(std::vector<std::string>(8, "lightning"), 0), 8);
    EXPECT_EQ(driver->Players()[7]->entry_.name_, u"Driver");
    EXPECT_NE(driver->Players()[6]->entry_.name_, u"Driver");
}
