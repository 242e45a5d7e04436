// A whole standard race of eight computer cars on the sample track, headless, from GameState's
// entry to its exit through the race driver: the countdown with its cameras, then a race frame
// and a race tick per tick until every car has finished its laps, every frame drawn through the
// render queue to the recording device (race_frame_fixture.h). The run prints the states
// entered, a line per completed lap and the results; every car finishes within two simulated
// minutes, a second run prints the same bytes, and after the exit only the four race systems
// kept between races are filed. The printed race is kept in race_scenario_expected.txt.

#include "engine/world/game/game.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/ui/game_system.h"
#include "host/win32/standard_rand.h"
#include "host/win32/stepped_clock.h"
#include "tests/race/race_frame_fixture.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr uint32_t kRaceLaps = 2;
constexpr int kCountdownTicks = 3 * 60;
constexpr int kMaxRaceTicks = 120 * 60;

const char* const kRaceSystemNames[] = {
    "SpatialComponentSystem",  "FireworkSystem",           "ExplodingBarrelEntitySystem", "PhysXComponentSystem",
    "PitStopIndicatorSystem",  "HotSpotIndicatorSystem",   "PlayerIndicatorSystem",       "ExplodingBarrelIndicatorSystem",
    "LightIndicatorSystem",    "GraphicComponentSystem",   "CarHandlerComponentSystem",   "VehicleManagementSystem",
    "TrackManagementSystem",   "TyreAnalysisSystem",       "OilBarrelEntitySystem",       "WaterBarrelEntitySystem",
    "JokerUpdateSystem",       "HealthComponentSystem",    "CarLightComponentSystem",     "RaceAiComponentSystem",
    "ProgressSystem",
};

std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

std::string Line(const char* format, auto... values)
{
    char line[160];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

class RaceScenarioTest : public RaceFrameTest {
protected:
    // The races run on the stepped clock, whose presents do not wait for the display's refresh:
    // they take the time the machine needs, not the 200 s of their frames at 60 Hz.
    void SetUp() override
    {
        win32_host::SetSteppedClock(true);
        ASSERT_NO_FATAL_FAILURE(RaceFrameTest::SetUp());
        for (const char* name : {"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal"})
            carParameters.BotNames.PushBack(cString(name));
    }
    void TearDown() override
    {
        RaceFrameTest::TearDown();
        win32_host::SetSteppedClock(false);
    }

    // One race from fresh seeds and a fixed clock, as printed.
    std::string RunRace()
    {
        SeedStandardRand(1);
        game.Random().Seed(cRandom::kDefaultSeed);
        driver = std::make_unique<RaceDriver>(game);
        std::ostringstream out;
        RaceSettings settings;
        settings.lapCount = kRaceLaps;
        settings.shortcuts = 0;   // the race of the computer cars alone on the race line:
        settings.barrels = 0;     // no shortcuts, no barrels on the track
        driver->FillPlaylist(settings, "track01", 0);
        EXPECT_TRUE(driver->EnterGameState());
        out << "state GameState\n";
        EXPECT_TRUE(driver->LoadTrack());
        EXPECT_EQ(driver->SetUpRace(std::vector<std::string>(8, "lightning"), 0), 8);
        driver->StartRunning();
        ShowGameScene();
        const uint32_t framesBefore = queue->SubmittedFrames();
        driver->RunCountdown(kCountdownTicks);
        driver->StartRace();
        const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName));
        if (progress == nullptr) {
            ADD_FAILURE() << "no progress system";
            return out.str();
        }

        std::map<int32_t, int32_t> lapsOf;
        uint32_t finished = 0;
        int raceTicks = 0;
        for (; finished < 8 && raceTicks < kMaxRaceTicks; ++raceTicks) {
            driver->Frame();
            driver->Tick();
            for (const ProgressEntry& entry : progress->Entries()) {
                if (entry.lapsCompleted > lapsOf[entry.playerKey]) {
                    lapsOf[entry.playerKey] = entry.lapsCompleted;
                    out << Line("lap tick %d car %d lap %d position %u time %.3f\n", raceTicks + 1, entry.playerKey,
                                entry.lapsCompleted, entry.position + 1, double(entry.lastLapTime));
                }
            }
            for (const RaceDriver::Result& result : driver->FinishCars(int32_t(kRaceLaps))) {
                out << Line("result %u %s race %.3f best %.3f\n", result.place, Narrow(result.driver).c_str(),
                            double(result.raceTime), double(result.bestLapTime));
                ++finished;
            }
        }
        EXPECT_EQ(finished, 8u) << "every car finishes within " << kMaxRaceTicks / 60 << " s";
        EXPECT_EQ(queue->SubmittedFrames() - framesBefore, uint32_t(kCountdownTicks + raceTicks))
            << "every countdown and race frame reaches the device";
        out << Line("race over after %.2f s\n", double(raceTicks) / 60.0);

        EXPECT_TRUE(driver->LeaveGameState());
        out << "state LogoState\n";
        out << "kept";
        for (const char* name : kRaceSystemNames) {
            if (HasGameSystem(StringHash(name)))
                out << ' ' << name;
        }
        out << '\n';
        game.UnloadWorld();
        return out.str();
    }
};

TEST_F(RaceScenarioTest, EightComputerCarsRaceTwoLapsFromEntryToExitAlikeEveryRun)
{
    const std::string first = RunRace();
    std::printf("%s", first.c_str());
    EXPECT_NE(first.find("kept ExplodingBarrelEntitySystem OilBarrelEntitySystem WaterBarrelEntitySystem JokerUpdateSystem\n"),
              std::string::npos)
        << "only the barrel and joker systems stay after the exit";
    const std::string second = RunRace();
    EXPECT_EQ(first, second) << "the same seeds and clock give the same race";

    std::ifstream expected(BRISOLT_RACE_SCENARIO_EXPECTED);
    std::stringstream kept;
    kept << expected.rdbuf();
    EXPECT_EQ(first, kept.str()) << "the race as kept in " << BRISOLT_RACE_SCENARIO_EXPECTED;
}

}  // namespace
