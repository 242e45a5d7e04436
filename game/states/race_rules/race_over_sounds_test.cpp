// The race's end over real engine sounds: whichever mode ends the race, every car's engine sound
// drops to 0.4 of its volume.

#include "game/states/race_rules/race_over_sounds.h"

#include "engine/world/sound/car_sound_test_fixture.h"
#include "game/states/race_rules/elimination.h"
#include "game/states/race_rules/hot_spot.h"
#include "game/states/race_rules/race_rules_test_support.h"
#include "game/states/race_rules/standard_race.h"
#include "game/states/race_rules/time_trial_race.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

BRISOLT_REGISTER_CLASS(cTestSoundResource);

namespace {

// Cars whose engines run one looping engine layer each, at full volume.
class RaceOverSounds : public CarSoundTest {
protected:
    // The engine sound and its single item both start on their own, so Init leaves a running sound
    // at full volume for the tests to measure.
    RaceOverSounds()
    {
        engineSound->AutoStartEngine = true;
        AddItem<cEngineItemBase>()->AutoStart = true;
        engineSound->Init();
    }
    // Gives every car of the race an engine sound entity, running.
    void GiveEngines(rules_test::RulesRace& race)
    {
        for (CarBody* car : race.cars) {
            // Each car gets its own started, running engine entity, kept in car order so
            // engines[i] belongs to cars[i].
            cEntity* engine = Instantiate(entityBase);
            engine->OnGameStart();
            engine->StartRunning();
            car->Entity().SetEngineEntity(engine);
            engines.push_back(engine);
        }
    }

    std::vector<cEntity*> engines;
};

TEST_F(RaceOverSounds, EveryModesEndQuietensEveryCar)
{
    const struct {
        uint32_t mode;
        std::function<void(RaceData&)> end;
    } modes[] = {
        {kRaceModeStandard, [](RaceData& data) { StandardRace(data).EndRace(); }},
        {1, [](RaceData& data) { Elimination(data).EndRace(); }},
        {kRaceModeTimeTrial, [](RaceData& data) { TimeTrialRace(data).EndRace(); }},
        {kRaceModeHotSpot, [](RaceData& data) { HotSpot(data).EndRace(); }},
    };
    for (const auto& mode : modes) {
        // Each mode builds a fresh race, so the previous race's engines are dropped first.
        engines.clear();
        rules_test::RulesRace race;
        // One human and two computer cars, so three engines are checked per mode.
        race.Start(mode.mode, 1, 2);
        GiveEngines(race);
        for (cEntity* engine : engines)
            ASSERT_FLOAT_EQ(SystemSound(engine)->Volume, 1.0f) << mode.mode;
        // The mode's rules object is made over the race record and ended directly, with no tick or
        // lap first.
        mode.end(race.data);
        for (cEntity* engine : engines) {
            EXPECT_TRUE(Item(engine).IsQuiet()) << mode.mode;
            EXPECT_FLOAT_EQ(SystemSound(engine)->Volume, 0.4f) << mode.mode;
        }
    }
}

TEST_F(RaceOverSounds, ACarWithoutAnEngineSoundIsPassedOver)
{
    rules_test::RulesRace race;
    // One human and one computer car give two engines.
    race.Start(kRaceModeStandard, 1, 1);
    GiveEngines(race);
    // Car 0 loses its engine link, so QuietenCarSounds reaches car 1's engine only and engines[0]
    // keeps its volume.
    race.cars[0]->Entity().SetEngineEntity(nullptr);
    QuietenCarSounds();
    EXPECT_FALSE(Item(engines[0]).IsQuiet());
    EXPECT_TRUE(Item(engines[1]).IsQuiet());
}

}  // namespace
