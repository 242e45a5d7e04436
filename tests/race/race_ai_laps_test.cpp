// Eight computer cars race two laps of the sample track headless, through the race driver: the
// race AI drives them, the progress system counts their laps and orders them. Every car
// completes both laps within two minutes, no two cars share a position in any tick, no car stands
// still for five seconds, and a second race from the same seeds repeats the first exactly.

#include "engine/world/game/game.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/ui/game_system.h"
#include "host/win32/standard_rand.h"
#include "tests/race/race_test_fixture.h"

#include <map>
#include <set>

namespace {

constexpr int kLaps = 2;
// Two laps of the oval take about 45 s; every car is done well within this.
constexpr int kMaxTicks = 120 * 60;
// No car stands still, driving less than kStillMetres, for kMaxStillTicks.
constexpr float kStillMetres = 10.0f;
constexpr int kMaxStillTicks = 5 * 60;

struct LapRecord {
    int32_t car;
    int32_t lap;
    int tick;
    float lapTime;
    bool operator==(const LapRecord&) const = default;
};

class RaceAiLapsTest : public RaceTest {
protected:
    // One race from fresh seeds: the completed laps in the order they were completed.
    std::vector<LapRecord> RunRace()
    {
        SeedStandardRand(1);
        game.Random().Seed(cRandom::kDefaultSeed);
        RaceSettings settings;
        settings.lapCount = kLaps;
        settings.barrels = 0;   // the race of the computer cars alone: no barrels on the track
        EnterRace(settings);
        EXPECT_EQ(driver->SetUpRace(std::vector<std::string>(8, "lightning"), 0), 8);
        driver->StartRunning();
        driver->StartRace();
        const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName));
        EXPECT_NE(progress, nullptr);
        if (progress == nullptr)
            return {};

        std::vector<LapRecord> laps;
        std::map<int32_t, int32_t> lapsOf;
        std::map<int32_t, std::pair<float, int>> lastMove;   // metres driven, and the tick they grew by kStillMetres
        while (driver->Ticks() < kMaxTicks) {
            driver->Tick();
            std::set<int32_t> positions;
            bool done = true;
            for (const ProgressEntry& entry : progress->Entries()) {
                positions.insert(entry.car->racePosition);
                if (entry.lapsCompleted > lapsOf[entry.playerKey] && entry.lapsCompleted <= kLaps) {
                    lapsOf[entry.playerKey] = entry.lapsCompleted;
                    laps.push_back({entry.playerKey, entry.lapsCompleted, driver->Ticks(), entry.lastLapTime});
                }
                done = done && entry.lapsCompleted >= kLaps;
                auto& [driven, tick] = lastMove[entry.playerKey];
                if (entry.distanceDriven > driven + kStillMetres)
                    lastMove[entry.playerKey] = {entry.distanceDriven, driver->Ticks()};
                if (driver->Ticks() - lastMove[entry.playerKey].second == kMaxStillTicks)
                    ADD_FAILURE() << "car " << entry.playerKey << " stands still at lap " << entry.lap << ", step "
                                  << entry.place.pointIndex << " in tick " << driver->Ticks();
            }
            if (positions.size() != progress->Entries().size()) {
                ADD_FAILURE() << "two cars share a position in tick " << driver->Ticks();
                break;
            }
            if (done)
                break;
        }
        for (const ProgressEntry& entry : progress->Entries())
            EXPECT_GE(entry.lapsCompleted, kLaps) << "car " << entry.playerKey;
        return laps;
    }

    void LeaveRace()
    {
        GameSystem::Instance()->States().Requests().PushBack({StateRequest::kChange, StringHash("LogoState"), 0.0f});
        GameSystem::Instance()->Update();
        driver = std::make_unique<RaceDriver>(game);
        game.UnloadWorld();
        PlaylistSystem::Instance()->Clear();
    }
};

TEST_F(RaceAiLapsTest, EightComputerCarsCompleteTwoLapsInTheSameOrderTwice)
{
    const std::vector<LapRecord> first = RunRace();
    ASSERT_EQ(first.size(), size_t(8 * kLaps));
    LeaveRace();
    const std::vector<LapRecord> second = RunRace();
    EXPECT_EQ(first, second) << "the same seeds give the same race";
}

}  // namespace
