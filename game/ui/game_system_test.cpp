/*
 * Checks GameSystem through its public surface: the single instance and its id, the registered
 * states and LogoState's entry on the first update, the task lists of the top state, the start-up
 * screens' tick count, request delays in scaled and paused time, the filing of race systems, and
 * clock removal in ClockSet. The fixture deletes the instance after each test, so every Create
 * starts fresh.
 */
#include "game/ui/game_system.h"

#include "engine/platform/string_hash.h"
#include "game/states/logo_state.h"
#include "game/states/start_state.h"
#include "game/ui/base/game_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A race system that does nothing, used only as a value to file, replace and find.
class NamedRaceSystem : public ComponentSystemBase {
public:
    void Update() override {}
    void Reset() override {}
};

class CountingTask : public Task {
public:
    // Counts how often the top state's task list runs it.
    uint32_t Execute() override
    {
        ++calls;
        return kTaskGoOn;
    }
    int calls = 0;
};

// Each test starts without a GameSystem and destroys the one it made. Every start-up screen
// finds its image, so each is held for its time.
class GameSystemTest : public ::testing::Test {
protected:
    void SetUp() override { InstallScreenImages(true); }
    void TearDown() override
    {
        // Deleting a null instance does nothing, so tests that made none also pass here.
        delete GameSystem::Instance();
        LogoServices::InstallPageServices(nullptr, nullptr, nullptr);
    }

    static void InstallScreenImages(bool found)
    {
        // Every requested image is a new one when found is true and null otherwise, so the
        // start-up screens are either held or skipped.
        LogoServices::InstallPageServices(
            [found](const std::string&) { return found ? std::make_shared<LogoScreenImage>() : nullptr; }, nullptr,
            nullptr);
    }

    // Updates until the top state is StartState; the number of updates, or -1 after 100.
    static int UpdatesUntilStartState(GameSystem& game)
    {
        // Counting from 1 makes the result include the update that reached StartState.
        for (int updates = 1; updates <= 100; ++updates) {
            game.Update();
            if (game.States().GetCurrentStateId() == StringHash(StartState::kName))
                return updates;
        }
        return -1;
    }
};

TEST_F(GameSystemTest, TheCreatorMakesOneInstanceAndKeepsItsFirstId)
{
    GameSystem* first = GameSystem::Create(StringHash("GameSystem"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Id(), StringHash("GameSystem"));
    // A second Create with another id returns the same instance and leaves its id as it was.
    EXPECT_EQ(GameSystem::Create(1234u), first);
    EXPECT_EQ(first->Id(), StringHash("GameSystem"));
    EXPECT_EQ(static_cast<GameSystemBase*>(first)->Id(), StringHash("GameSystem"));
}

TEST_F(GameSystemTest, ItRegistersTheFiveTopLevelStatesAndEntersLogoStateOnItsFirstUpdate)
{
    GameSystem* game = GameSystem::Create(StringHash("GameSystem"));
    for (const char* name : {"LogoState", "StartState", "FrontendState", "LobbyState", "GameState"})
        EXPECT_NE(game->States().GetState(StringHash(name)), nullptr) << name;
    EXPECT_EQ(game->States().GetState(kGameStateId)->Name(), std::string("GameState"))
        << "the constant is the id GameState is registered under";
    // The push is only queued until the first update.
    EXPECT_EQ(game->States().GetCurrentStateId(), kNullStateId);
    EXPECT_EQ(game->RaceStartTime, GameSystem::kNoRaceStarted);
    EXPECT_NE(game->Controllers(), nullptr);
    EXPECT_EQ(game->Clocks().Clocks().size(), 2u) << "the main clock and the game clock";

    game->Update();
    EXPECT_EQ(game->States().GetCurrentStateId(), StringHash(LogoState::kName));
    // One tick at scale 1 moves the game clock by 1/60 s.
    EXPECT_FLOAT_EQ(game->GetGameClock().Time(), FIXED_FRAME_TIME);
    EXPECT_FLOAT_EQ(game->Clocks().TickLength(), FIXED_FRAME_TIME);
    EXPECT_GE(game->Clocks().CurrentTickTime(), game->Clocks().PreviousTickTime());
}

TEST_F(GameSystemTest, EachTickRunsTheTaskListOfTheTopState)
{
    GameSystem* game = GameSystem::Create(StringHash("GameSystem"));
    auto task = std::make_shared<CountingTask>();
    auto list = std::make_shared<TaskList>();
    list->Add(task);
    game->States().GetState(StringHash(LogoState::kName))->SetCurrentTaskList(list);
    game->Update();
    EXPECT_EQ(task->calls, 0) << "LogoState enters after the states have run, replacing the list with its screen's";
    // Put on the state that has now entered, the list runs once on each of the next two updates.
    game->States().GetCurrentState()->SetCurrentTaskList(list);
    game->Update();
    game->Update();
    EXPECT_EQ(task->calls, 2);
}

TEST_F(GameSystemTest, TheStartUpScreensRunOnTheTickTimeAndEndInStartState)
{
    // Outside North America (no stub): two screens of 2 s, each with 0.5 s fades, or none when
    // their images are missing.
    const struct {
        bool images;
        int ticks;
        const char* why;
    } cases[] = {
        {true, 2 + 2 * (1 + 30 + 120 + 30), "the first tick enters LogoState, the last changes state"},
        {false, 4, "entry, one tick per skipped screen, the exit runner's request"},
    };
    for (const auto& c : cases) {
        InstallScreenImages(c.images);
        GameSystem* game = GameSystem::Create(StringHash("GameSystem"));
        int ticks = 0;
        // The 1000-tick cap ends the loop if StartState is never reached.
        while (game->States().GetCurrentStateId() != kStartStateId && ticks < 1000) {
            game->Update();
            ++ticks;
        }
        EXPECT_NEAR(ticks, c.ticks, 4) << c.why;
        EXPECT_EQ(game->States().ActiveStates().size(), 1u) << "LogoState left the stack";
        delete game;
    }
}

TEST_F(GameSystemTest, RequestDelaysCountInScaledGameTime)
{
    // Off the tick grid, so that float sums do not decide the update.
    const float delay = 10.25f * FIXED_FRAME_TIME;
    int updates[2];
    for (const float scale : {1.0f, 0.5f}) {
        GameSystem* game = GameSystem::Create(StringHash("GameSystem"));
        game->Update();     // LogoState
        game->MainClock().SetScale(scale);
        game->States().Requests().PushBack({StateRequest::kChange, StringHash(StartState::kName), delay});
        // At scale 1 each update takes 1/60 s off the 10.25-tick delay: 10 updates leave 0.25 of a
        // tick and the 11th uses it up. At scale 0.5 each update takes half a tick, so the 20.5
        // ticks' worth needs 21.
        updates[scale == 1.0f ? 0 : 1] = UpdatesUntilStartState(*game);
        delete game;
    }
    EXPECT_EQ(updates[0], 12) << "11 ticks of 1/60 s use up the delay; it runs on the next";
    EXPECT_EQ(updates[1], 22) << "at half speed, 21 ticks use it up";
}

TEST_F(GameSystemTest, APausedMainClockKeepsItsLastDeltaSoDelaysRunOn)
{
    GameSystem* game = GameSystem::Create(StringHash("GameSystem"));
    game->Update();
    game->MainClock().SetPaused(true);
    const float time = game->MainClock().Time();
    // LastDelta stays at the 1/60 of the first update, so the 3.5-tick delay is used up on the
    // fourth update and StartState comes on the fifth, while Time stands still.
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(StartState::kName), 3.5f * FIXED_FRAME_TIME});
    EXPECT_EQ(UpdatesUntilStartState(*game), 5);
    EXPECT_EQ(game->MainClock().Time(), time);
    EXPECT_FLOAT_EQ(game->MainClock().LastDelta(), FIXED_FRAME_TIME);
}

TEST_F(GameSystemTest, RaceSystemsAreFiledAndFoundByTheStringIdOfTheirNames)
{
    // No instance exists yet, so the free functions find nothing.
    EXPECT_EQ(GetGameSystem(StringHash("ProgressSystem")), nullptr) << "no GameSystem yet";
    EXPECT_FALSE(HasGameSystem(StringHash("ProgressSystem")));
    auto first = std::make_shared<NamedRaceSystem>();
    // Filing creates the instance.
    AddGameSystem(StringHash("ProgressSystem"), first);
    ASSERT_NE(GameSystem::Instance(), nullptr);
    EXPECT_EQ(GetGameSystem(StringHash("ProgressSystem")), first);
    EXPECT_EQ(GetGameSystemAs<NamedRaceSystem>(StringHash("ProgressSystem")), first);
    EXPECT_EQ(GetGameSystem(StringHash("RaceAiComponentSystem")), nullptr) << "a missing system is empty";

    auto second = std::make_shared<NamedRaceSystem>();
    AddGameSystem(StringHash("ProgressSystem"), second);
    // Once the map's entry is replaced, only the local pointer still holds the first system.
    EXPECT_EQ(first.use_count(), 1) << "the first system is released";
    EXPECT_EQ(GetGameSystem(StringHash("ProgressSystem")), second);
    EXPECT_TRUE(HasGameSystem(StringHash("ProgressSystem")));
    RemoveGameSystem(StringHash("ProgressSystem"));
    EXPECT_FALSE(HasGameSystem(StringHash("ProgressSystem")));
}

TEST(ClockSetTest, ADestroyedClockLeavesItsPlaceToTheLastAndTheRestTickOnce)
{
    // Declared before its clocks, so it is destroyed after them.
    ClockSet clocks(0.0f);
    GameClock a(clocks);
    auto b = std::make_unique<GameClock>(clocks);
    GameClock c(clocks);
    c.SetScale(2.0f);
    // Removing b moves c, the last clock, into b's place.
    b.reset();
    ASSERT_EQ(clocks.Clocks().size(), 2u);
    EXPECT_EQ(clocks.Clocks()[0], &a);
    EXPECT_EQ(clocks.Clocks()[1], &c);
    clocks.Tick();
    EXPECT_FLOAT_EQ(a.Time(), FIXED_FRAME_TIME);
    // Scale 2 doubles the tick to 2/60 s.
    EXPECT_FLOAT_EQ(c.Time(), 2.0f * FIXED_FRAME_TIME);
    ClockSet other(0.0f);
    // Declared after other, so it is destroyed first and leaves its own set while that set still
    // exists.
    GameClock outside(other);
    clocks.RemoveClock(outside);
    EXPECT_EQ(clocks.Clocks().size(), 2u) << "a clock of another set changes nothing";
}

}  // namespace
