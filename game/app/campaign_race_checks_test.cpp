/*
 * Each test runs with the checks installed on a fresh component database and an emptied entity
 * database. SetUp copies the previous global check table before installing the checks, and
 * TearDown puts it back, so tests that follow see the table unchanged.
 */
#include "game/app/campaign_race_checks.h"

#include "game/app/car_global_parameters.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/frontend/campaign_manager.h"
#include "game/race/vehicle_component_data.h"

#include <gtest/gtest.h>

namespace {

class CampaignRaceChecksTest : public testing::Test {
protected:
    void SetUp() override
    {
        ComponentDatabase::Create(StringHash(ComponentDatabase::kName));
        database.Clear();
        // The copy must be taken before InstallCampaignRaceChecks overwrites the table; swapping
        // these two lines would restore the installed checks instead.
        saved = g_campaignRaceChecks;
        InstallCampaignRaceChecks();
    }
    void TearDown() override
    {
        g_campaignRaceChecks = saved;
        database.Clear();
        ComponentDatabase::Instance()->Clear();
    }

    EntityDatabase& database = EntityDatabase::Get();
    CampaignRaceChecks saved;
};

}  // namespace

TEST_F(CampaignRaceChecksTest, TheCampaignAsksWhetherThePlayersCarReachedItsHighestDamageStage)
{
    ASSERT_NE(g_campaignRaceChecks.carAtHighestDamage, nullptr);
    const auto ask = g_campaignRaceChecks.carAtHighestDamage;
    EXPECT_FALSE(ask(7)) << "no car";
    const auto car = database.CreateBody<CarBody>(7);
    // A car entity alone is not enough, because its vehicle record pointer is still null.
    EXPECT_FALSE(ask(7)) << "a car without its vehicle record";
    VehicleComponentData vehicle;
    car->vehicleRecord = &vehicle;
    // Stages 0 and 2 stay below the threshold of 3, and stage 3 is the first that counts.
    for (const auto& [stage, highest] : {std::pair{0, false}, {2, false}, {3, true}}) {
        vehicle.damageLevel = stage;
        EXPECT_EQ(ask(7), highest) << "stage " << stage;
    }
    EXPECT_FALSE(ask(8)) << "another player's car is not looked at";
}

TEST_F(CampaignRaceChecksTest, TheCampaignAsksWhetherEveryBarrelOfEachKindWasSetOff)
{
    ASSERT_NE(g_campaignRaceChecks.allBarrelsSetOff, nullptr);
    const auto exploding = database.CreateBody<ExplodingBarrelEntityType>(1);
    const auto water = database.CreateBody<WaterBarrelEntityType>(2);
    const auto oil = database.CreateBody<OilBarrelEntityType>(3);
    const auto secondOil = database.CreateBody<OilBarrelEntityType>(4);
    // Any nonzero state counts as set off, whatever its value, so 2, 1 and 3 all pass; the second
    // oil barrel, still at 0, is what makes the first check false.
    exploding->state = 2;
    water->state = 1;
    oil->state = 3;
    EXPECT_FALSE(g_campaignRaceChecks.allBarrelsSetOff()) << "one oil barrel still stands";
    secondOil->state = 1;
    EXPECT_TRUE(g_campaignRaceChecks.allBarrelsSetOff());
    water->state = 0;
    EXPECT_FALSE(g_campaignRaceChecks.allBarrelsSetOff()) << "a water barrel still stands";
}

TEST_F(CampaignRaceChecksTest, StartingAnEventDrawsSevenComputerDriverNames)
{
    ASSERT_NE(g_campaignRaceChecks.pickBotNames, nullptr);
    cZNTCarGlobalParameters& parameters = cZNTCarGlobalParameters::Get();
    parameters.PickedBotNames.Clear();
    g_campaignRaceChecks.pickBotNames();
    // The count is seven whatever the pool holds, because places the pool cannot fill get the
    // fallback name.
    EXPECT_EQ(parameters.PickedBotNames.Count(), cZNTCarGlobalParameters::kPickedBotNameCount);
}
