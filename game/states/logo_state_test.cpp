/*
 * Drives LogoState through LogoRun, a fake that records package loads, unloads, image lookups and
 * drawn brightness. Its clock advances by one tick per Update and by the load time on each load.
 * The tests check the order of the screens, the ticks each one stays, which packages load and
 * when, and that one StartState request is queued. They also check that Exit unloads "logo", that
 * a missing image skips its screen and that the save-data step runs every tick.
 */
#include "game/states/logo_state.h"

#include "engine/platform/string_hash.h"
#include "game/states/logo_runners.h"
#include "game/states/logo_steps.h"
#include "game/states/start_state.h"
#include "game/states/state_frame_time.h"
#include "game/ui/base/game_names.h"
#include "game/ui/state/state_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <string>
#include <vector>

namespace {

// One tick at 60 frames per second. It is set as the state frame time, so a 0.5 s fade is 30
// ticks.
constexpr float kTick = 1.0f / 60.0f;

// Counts its runs and returns go-on, so the rest of its list still runs.
class CountingStep : public Task {
public:
    uint32_t Execute() override
    {
        ++runs;
        return kTaskGoOn;
    }
    int runs = 0;
};

// A LogoState on a fake clock: packages are recorded, and a load takes `loadSeconds` of it.
struct LogoRun {
    explicit LogoRun(bool northAmerica, float loadSeconds = 0.0f)
    {
        LogoServices services;
        // Each load adds `loadSeconds` to the clock, so LoadDuringScreen sees that time through
        // seconds() and takes it off the hold.
        services.loadPackage = [this, loadSeconds](const std::string& package) {
            loaded.push_back(package);
            clock += loadSeconds;
            return true;
        };
        services.unloadPackage = [this](const std::string& package) { unloaded.push_back(package); };
        services.isNorthAmericanRegion = [northAmerica] { return northAmerica; };
        services.seconds = [this] { return clock; };
        services.findScreenImage = [this](const std::string& path) -> std::shared_ptr<LogoScreenImage> {
            looked.push_back(path);
            // Only the path equal to `missing` gets no image; every other lookup gets a fresh
            // image.
            return path == missing ? nullptr : std::make_shared<LogoScreenImage>();
        };
        services.drawScreen = [this](const LogoScreenImage&, float brightness) { drawn.push_back(brightness); };
        // The same step instance goes into every runner's list, so `runs` adds up across all the
        // runners.
        services.makeControllerStep = [this] { return controllerStep; };
        services.enableSaving = [this] { ++savingEnabled; };
        services.makeSaveDataStep = [this] { return saveDataStep; };
        // The lambdas capture `this`, so a LogoRun must stay where it was built while the state
        // lives.
        state = std::make_shared<LogoState>(requests, services);
        SetStateFrameTime(kTick);
    }

    const LogoScreenSubState* Screen() const
    {
        // Null when there is no runner, or when the last runner is not a screen runner, as with
        // the exit runner.
        return state->Runners().empty() ? nullptr
                                        : dynamic_cast<const LogoScreenSubState*>(state->Runners().back().get());
    }
    // Ticks until the state requests StartState; the screens' names and their ticks on screen.
    std::vector<std::pair<uint32_t, int>> RunToTheEnd()
    {
        std::vector<std::pair<uint32_t, int>> shown;
        // At most one minute of ticks, in case StartState is never requested.
        for (int tick = 0; tick < 60 * 60 && requests.Empty(); ++tick) {
            const LogoScreenSubState* screen = Screen();
            // A new entry starts when the screen id changes. Ticks are counted before each Update,
            // so they include the tick that pops the runner.
            if (screen != nullptr && (shown.empty() || shown.back().first != screen->Screen().screenId))
                shown.emplace_back(screen->Screen().screenId, 0);
            if (screen != nullptr)
                ++shown.back().second;
            state->Update();
            clock += kTick;
        }
        return shown;
    }

    StateRequestList requests;
    std::shared_ptr<LogoState> state;
    std::vector<std::string> loaded;
    std::vector<std::string> unloaded;
    std::vector<float> drawn;       // the brightness of each screen frame drawn
    std::vector<std::string> looked;   // the image paths looked up
    std::string missing;               // the path whose image is missing
    std::shared_ptr<CountingStep> controllerStep = std::make_shared<CountingStep>();
    std::shared_ptr<CountingStep> saveDataStep = std::make_shared<CountingStep>();
    int savingEnabled = 0;
    float clock = 0.0f;
};

// Ticks on screen: the tick that starts the fade in, 0.5 s of fade in, the hold less the loading
// time (at least one tick), 0.5 s of fade out; the fades' float timers may take one tick more.
int TicksOnScreen(float hold)
{
    // For a 2 s hold: 1 + 30 + 120 + 30 = 181 ticks. For a hold of 0 or less, max gives 1 tick, so
    // 62 in all. The 1e-3 keeps float error in hold * 60 from rounding 120 up to 121.
    return 1 + 30 + std::max(1, static_cast<int>(std::ceil(hold * 60 - 1e-3f))) + 30;
}

void ExpectScreens(const std::vector<std::pair<uint32_t, int>>& shown,
                   const std::vector<std::pair<uint32_t, int>>& expected, const char* why)
{
    // Each screen's tick count may differ from the expected count by up to 2.
    ASSERT_EQ(shown.size(), expected.size()) << why;
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first, expected[i].first) << why << ", screen " << i;
        EXPECT_NEAR(shown[i].second, expected[i].second, 2) << why << ", screen " << i;
    }
}

}  // namespace

// In North America the rating screen comes first because the list shows from its last entry.
// "logo" loads on Enter, "sound" on the first screen's load, "commonduringlogo" with the maker
// logo, and effects and car data with the partner screen.
TEST(LogoState, TheScreensShowFromTheLastOfTheListThenStartStateIsRequested)
{
    const struct {
        bool northAmerica;
        std::vector<std::pair<uint32_t, int>> screens;
        std::vector<std::string> loads;
    } cases[] = {
        {true,
         {{StringHash("esrbScreen"), TicksOnScreen(4)},
          {StringHash("makerlogoScreen"), TicksOnScreen(2)},
          {StringHash("thirdpartyScreen"), TicksOnScreen(2)}},
         {"logo", "sound", "commonduringlogo", "effects", "car_data_pc_alltime"}},
        {false,
         {{StringHash("makerlogoScreen"), TicksOnScreen(2)}, {StringHash("thirdpartyScreen"), TicksOnScreen(2)}},
         {"logo", "sound", "commonduringlogo", "effects", "car_data_pc_alltime"}},
    };
    for (const auto& c : cases) {
        LogoRun run(c.northAmerica);
        run.state->Enter(kNullStateId);
        ASSERT_NE(run.Screen(), nullptr);
        EXPECT_EQ(run.Screen()->Screen().texturePath,
                  c.northAmerica ? "game/gfx/interface/startupscreens/esrb_screen.dds"
                                 : "game/gfx/interface/startupscreens/maker_logo.dds");
        ExpectScreens(run.RunToTheEnd(), c.screens, c.northAmerica ? "USA" : "FRA");
        EXPECT_EQ(run.loaded, c.loads) << "the sound package once, each screen's data during its hold";
        ASSERT_EQ(run.requests.Entries().size(), 1u);
        EXPECT_EQ(run.requests.Entries()[0].kind, StateRequest::kChange);
        EXPECT_EQ(run.requests.Entries()[0].stateId, kStartStateId);
        EXPECT_EQ(run.requests.Entries()[0].delay, 0.0f);
        EXPECT_EQ(run.Screen(), nullptr) << "the exit runner shows no screen";
        // RequestStartStateStep keeps running on these ticks but queues nothing more.
        for (int tick = 0; tick < 3; ++tick)
            run.state->Update();
        EXPECT_EQ(run.requests.Entries().size(), 1u) << "the change is queued once";
        run.state->Exit(StringHash(StartState::kName));
        EXPECT_EQ(run.unloaded, std::vector<std::string>{"logo"});
    }
}

// With 0.25 s per load, the maker logo loads "sound" and its own package, so 0.5 s comes off the 2
// s hold. With 3 s per load, 6 s of loading exceeds the hold, so the hold lasts the one-tick
// minimum.
TEST(LogoState, LoadingTimeCountsAgainstTheHoldAndALongLoadHoldsForNoTime)
{
    const struct {
        float loadSeconds;
        int logoTicks;
    } cases[] = {{0.25f, TicksOnScreen(2.0f - 0.5f)}, {3.0f, TicksOnScreen(0.0f)}};
    for (const auto& c : cases) {
        LogoRun run(false, c.loadSeconds);
        run.state->Enter(kNullStateId);
        const std::vector<std::pair<uint32_t, int>> shown = run.RunToTheEnd();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NEAR(shown[0].second, c.logoTicks, 2) << c.loadSeconds << " s for each of two packages";
    }
}

TEST(LogoState, BrightnessRisesHoldsAndFallsAndEveryTickOfTheFadesAndTheHoldIsDrawn)
{
    LogoRun run(false);
    run.state->Enter(kNullStateId);
    // Held: the screen's last tick pops its runner.
    const std::shared_ptr<TaskListRunner> runner = run.state->Runners().back();
    // The first task of a screen runner's list is its LogoScreenStep.
    const std::shared_ptr<Task> task = runner->OwnList()->Tasks()[0];
    const auto* step = static_cast<const LogoScreenStep*>(task.get());
    // This tick only moves the step from idle to fade in, so nothing is drawn yet.
    run.state->Update();   // starts the fade in
    EXPECT_TRUE(run.drawn.empty());
    std::vector<float> brightness;
    while (!static_cast<const LogoScreenSubState&>(*runner).finished) {
        run.state->Update();
        brightness.push_back(step->Brightness());
    }
    EXPECT_EQ(run.drawn, brightness);
    // The +1 is the tick that started the fade, when the controller step ran but nothing was
    // drawn.
    EXPECT_EQ(run.controllerStep->runs, int(brightness.size()) + 1) << "the controllers update every tick";
    // The first fade tick leaves 0.5 - 1/60 s on the timer, so the brightness is 1 - 2 × (0.5 -
    // 1/60), about 0.033.
    EXPECT_NEAR(brightness.front(), 1.0f - 2.0f * (0.5f - kTick), 1e-4f);
    const auto top = std::find(brightness.begin(), brightness.end(), 1.0f);
    ASSERT_NE(top, brightness.end());
    EXPECT_TRUE(std::is_sorted(brightness.begin(), top)) << "rises";
    const auto fall = std::find_if(top, brightness.end(), [](float b) { return b < 1.0f; });
    // The 2 s hold of the maker logo at 60 ticks a second.
    EXPECT_NEAR(fall - top, 120, 2) << "holds for the display time";
    EXPECT_TRUE(std::is_sorted(fall, brightness.end(), std::greater<float>())) << "falls";
    EXPECT_EQ(brightness.back(), 0.0f);
}

TEST(LogoState, ExitUnloadsTheLogoPackageWhileAScreenStillShows)
{
    LogoRun run(true);
    // Enter on the North American list, then a single tick so that the rating screen is showing
    // when Exit runs.
    run.state->Enter(kNullStateId);
    run.state->Update();
    run.state->Exit(StringHash(StartState::kName));
    EXPECT_EQ(run.unloaded, std::vector<std::string>{"logo"});
    ASSERT_EQ(run.state->Runners().size(), 1u) << "one empty runner";
    EXPECT_EQ(run.Screen(), nullptr);
    run.state->Update();
    // The empty runner left after Exit requests nothing.
    EXPECT_TRUE(run.requests.Empty());
}

TEST(LogoState, AScreenWithoutItsImageIsSkippedWithoutAFade)
{
    LogoRun run(false);
    // Without North America the maker logo is the first screen shown, so it is the one skipped.
    run.missing = "game/gfx/interface/startupscreens/maker_logo.dds";
    run.state->Enter(kNullStateId);
    ASSERT_NE(run.Screen(), nullptr);
    EXPECT_TRUE(run.Screen()->finished) << "no image: the screen counts as shown";
    EXPECT_EQ(run.Screen()->Image(), nullptr);
    run.state->Update();
    ASSERT_NE(run.Screen(), nullptr);
    // The skipped screen's first run pops its runner on the same tick it is found finished.
    EXPECT_EQ(run.Screen()->Screen().screenId, StringHash("thirdpartyScreen")) << "the first run moved on";
    EXPECT_TRUE(run.drawn.empty()) << "nothing faded";
    const std::vector<std::pair<uint32_t, int>> shown = run.RunToTheEnd();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0].second, TicksOnScreen(2), 2);
    EXPECT_EQ(run.looked, (std::vector<std::string>{"game/gfx/interface/startupscreens/maker_logo.dds",
                                                    "game/gfx/interface/startupscreens/thirdparty_screen.dds"}));
    // The skipped screen still loads "sound", but its own "commonduringlogo" loads only when the
    // screen is shown.
    EXPECT_EQ(run.loaded, (std::vector<std::string>{"logo", "sound", "effects", "car_data_pc_alltime"}))
        << "the skipped logo's package is not loaded";
}

TEST(LogoState, APartnerScreenWithoutItsImageStillLoadsTheCars)
{
    LogoRun run(false);
    // The partner screen's load runs whether or not the screen shows, so the car packs still load.
    run.missing = "game/gfx/interface/startupscreens/thirdparty_screen.dds";
    run.state->Enter(kNullStateId);
    run.RunToTheEnd();
    EXPECT_EQ(run.loaded, (std::vector<std::string>{"logo", "sound", "commonduringlogo", "effects", "car_data_pc_alltime"}));
}

TEST(LogoState, EntryEnablesSavingAndEveryRunnerWatchesTheSaveDataEachTick)
{
    LogoRun run(false);
    run.state->Enter(kNullStateId);
    EXPECT_EQ(run.savingEnabled, 1);
    int ticks = 0;
    for (; ticks < 60 * 60 && run.requests.Empty(); ++ticks) {
        run.state->Update();
        run.clock += kTick;
    }
    // One run per tick, because every runner's list, the exit runner's included, holds the
    // save-data step.
    EXPECT_EQ(run.saveDataStep->runs, ticks) << "the screens' runners and the exit runner";
    const auto& exitTasks = run.state->Runners().back()->OwnList()->Tasks();
    ASSERT_EQ(exitTasks.size(), 2u);
    EXPECT_EQ(exitTasks[0], run.saveDataStep) << "the exit runner watches the save data before it leaves";
}
