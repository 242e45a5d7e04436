/*
 * Tests the race-flow pieces. They cover the level path made from a track name, drawing hot-spot
 * indexes, reading pause and the time-trial finish from the car controls, the countdown's
 * hand-over to the race, the input contexts of each controller slot, the rules task's finish
 * countdown, the session watch, what the race runner sets up when it is built, and how failed
 * loads close the session. Many tests make global systems with Create, so they must delete them,
 * remove the ProgressSystem the race runner adds, leave any hosted session and clear the session
 * change queue, so that later tests start clean. The outcomes are read from GameSystem's state
 * requests, from captured stderr and from PendingErrors.
 */
#include "engine/core/object/local_settings.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_device.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/app/events_wrapper.h"
#include "game/app/track_management_system.h"
#include "game/frontend/campaign_test_support.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/pending_errors.h"
#include "game/frontend/race_settings.h"
#include "game/race/systems/progress_system.h"
#include "game/race/systems/race_ai_test_support.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/player_slots.h"
#include "game/session/game_session_manager.h"
#include "game/session/message_routing.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"
#include "game/states/frontend/session_lost_popup.h"
#include "game/states/game_session_change.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/countdown_steps.h"
#include "game/states/race_flow/fly_by_steps.h"
#include "game/states/race_flow/race_control.h"
#include "game/states/race_flow/race_entry_steps.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_input_steps.h"
#include "game/states/race_flow/race_loading_steps.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_flow/race_runners.h"
#include "game/states/race_flow/race_session_watch_step.h"
#include "game/states/race_rules/standard_results.h"
#include "game/states/state_frame_time.h"
#include "game/ui/game_system.h"
#include "host/win32/standard_rand.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

namespace {

// Only a bare name becomes game/levels/<name>/<name>.lvl. An empty name, and any name holding
// "..", a slash, a backslash or a colon, gives an empty path.
TEST(LevelPathOfTrack, PlainNamesMakeTheLevelPathAndPathsAreRefused)
{
    struct Case {
        const char* track;
        const char* path;
    };
    const Case cases[] = {
        {"track01", "game/levels/track01/track01.lvl"},
        {"", ""},
        {"..", ""},
        {"a..b", ""},
        {"../secret", ""},
        {"a/b", ""},
        {"a\\b", ""},
        {"c:x", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(LevelPathOfTrack(test.track), test.path) << test.track;
}

TEST(DrawHotSpotIndexes, SmallTracksGiveValidIndexesAndNoTrackNone)
{
    struct Case {
        int32_t positions;
        int32_t count;
    };
    // Some cases ask for more indexes than there are positions, for example 3 of 1, so the indexes
    // may repeat. Only their count and range are checked.
    const Case cases[] = {{100, 1}, {100, 5}, {17, 4}, {16, 3}, {5, 3}, {2, 2}, {1, 3}};
    // A fixed seed makes the 50 draws of each case the same on every run.
    SeedStandardRand(11);
    for (const Case& test : cases) {
        for (int round = 0; round < 50; ++round) {
            const std::vector<int32_t> indexes = DrawHotSpotIndexes(test.positions, test.count);
            ASSERT_EQ(indexes.size(), std::size_t(test.count)) << test.positions;
            // The first index lies within the first positions minus 16. For 17 positions it is at
            // most 1; for 16 or fewer it must be 0.
            EXPECT_LE(indexes[0], std::max(test.positions - 16, 0)) << test.positions;
            for (int32_t index : indexes) {
                EXPECT_GE(index, 0) << test.positions;
                EXPECT_LT(index, test.positions) << test.positions;
            }
        }
    }
    // With no positions, the result is empty whatever the count.
    EXPECT_TRUE(DrawHotSpotIndexes(0, 3).empty());
}

// Builds its own ControllerManager with the race contexts. Each named action of slot 0's
// car-control context is set to 1.0, so it reads as a fresh press (the next test clears the
// changed flag to make a held one).
std::shared_ptr<InputContext> CarControlWith(std::initializer_list<const char*> pressed)
{
    ControllerManager controllers;
    AddRaceInputContexts(controllers);
    std::shared_ptr<InputContext> context = controllers.FindContext(0, input_name::kCarControl);
    for (const char* action : pressed)
        context->SetInputValue(StringHash(action), 1.0f);
    return context;
}

// Pause takes priority over everything. The finish counts only in a time trial with a lap done;
// otherwise it reads as no action.
TEST(ReadRaceControlAction, PauseWinsAndTheTimeTrialFinishNeedsALap)
{
    struct Case {
        std::initializer_list<const char*> pressed;
        uint32_t mode;
        bool lapDone;
        RaceControlAction action;
        const char* why;
    };
    const Case cases[] = {
        {{"PAUSE", "TIME_TRIAL_FINISH"}, kRaceModeTimeTrial, true, RaceControlAction::kPause, "both in one tick: pause"},
        {{"TIME_TRIAL_FINISH"}, kRaceModeTimeTrial, true, RaceControlAction::kFinishTimeTrial, "a time trial past a lap"},
        {{"TIME_TRIAL_FINISH"}, kRaceModeTimeTrial, false, RaceControlAction::kNone, "before the first lap"},
        {{"TIME_TRIAL_FINISH"}, kRaceModeStandard, true, RaceControlAction::kNone, "another mode"},
        {{"PAUSE"}, kRaceModeStandard, false, RaceControlAction::kPause, "pause in any mode"},
        {{}, kRaceModeStandard, false, RaceControlAction::kNone, "nothing pressed"},
    };
    for (const Case& test : cases) {
        const std::shared_ptr<InputContext> context = CarControlWith(test.pressed);
        EXPECT_EQ(ReadRaceControlAction(context.get(), test.mode, test.lapDone), test.action) << test.why;
    }
    // A null context gives no action and is not dereferenced.
    EXPECT_EQ(ReadRaceControlAction(nullptr, kRaceModeTimeTrial, true), RaceControlAction::kNone);
}

TEST(ReadRaceControlAction, AHeldButtonIsNoFreshPress)
{
    const std::shared_ptr<InputContext> context = CarControlWith({"PAUSE"});
    // Clearing every input's changed flag leaves PAUSE at 1.0 but no longer new, so it must not
    // pause again.
    for (const InputContext::Action& action : context->InputActions())
        action.control->ClearChanged();
    EXPECT_EQ(ReadRaceControlAction(context.get(), kRaceModeStandard, false), RaceControlAction::kNone);
}

// Returns the action's primary binding for an X360 pad, or 0 when the context has no action with
// that name.
uint32_t X360Binding(const InputContext& context, const char* action)
{
    for (const InputContext::Action& entry : context.InputActions()) {
        if (entry.id == StringHash(action))
            return entry.control->PrimaryBinding(kDeviceKindX360Pad);
    }
    return 0;
}

// The countdown of a hosted race with one player's car, fed by slot 0's pad, until the countdown
// ends at tick kHandOver and the race runs. PAUSE goes down at the case's tick and stays down;
// the pause runner that a press pushes is popped at once, as by a player who resumes at once.
TEST(RaceStartHandOver, APausePressedAsTheCountdownEndsOpensThePauseMenuOnce)
{
    race_ai_test::Race race;
    race_ai_test::Race::AddRace(kRaceModeStandard, 1);
    CarBody& car = race.AddCar({0.0f, 0.0f, 0.0f}, 0.0f, false);
    SessionManager* sessions = SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager* manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    PlayerSettingsSystem* slots = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
    AddPlayerSlot(*slots, 0, 0);
    ASSERT_TRUE(HostLocalGameSession(*manager));
    // Binds the hosted session's first player record to the car's id, so the race treats the car
    // as slot 0's.
    sessions->CurrentSession->GetHostPeer()->players_.at(0)->record->playerId = car.Id();
    ControllerManager& controllers = *GameSystem::Instance()->Controllers();
    // The pad exposes only the input that PAUSE is bound to, so setting its value presses or
    // releases PAUSE for slot 0.
    const uint32_t pauseInput = X360Binding(*controllers.FindContext(0, input_name::kCarControl), "PAUSE");
    const auto pad = std::make_shared<InputDevice>(std::span(&pauseInput, 1));
    controllers.AddDevice(kDeviceKindX360Pad, pad);
    // The pause runner is a plain TaskListRunner over the current list. A second runner on the
    // stack therefore shows that pause opened.
    GameState::SetPauseRunnerBuilder(
        [](GameState& state) { return std::make_shared<TaskListRunner>(*state.CurrentTaskList()); });

    constexpr int kHandOver = 3;
    const struct {
        int pressTick;
        const char* why;
    } cases[] = {
        {kHandOver - 1, "pressed in the countdown's last tick, held through the hand-over"},
        {kHandOver, "pressed in the tick the countdown hands over to the race"},
        {kHandOver + 1, "pressed in the race's first tick"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.why);
        // Releases PAUSE first, so the press held at the end of the last case does not carry into
        // the new state.
        pad->SetValue(pauseInput, 0.0f);
        GameState state;
        auto countdown = std::make_shared<CountdownRunner>(*state.CurrentTaskList(), state);
        CountdownRunner& runner = *countdown;
        state.PushRunner(std::move(countdown));
        int opened = 0;
        for (int tick = 0; tick < kHandOver + 4; ++tick) {
            if (tick == test.pressTick)
                pad->SetValue(pauseInput, 1.0f);
            // Marking the countdown finished makes this tick's Update hand over to the race
            // runner.
            if (tick == kHandOver)
                runner.finished = true;
            state.Update();
            // Popping the pause runner at once acts as an instant resume. A PAUSE still held must
            // not open the menu again in later ticks.
            if (state.Runners().size() == 2) {
                ++opened;
                state.PopTaskList();
            }
        }
        EXPECT_EQ(opened, 1);
        ASSERT_EQ(state.Runners().size(), 1u);
        // After the hand-over, the countdown runner has been replaced by a RaceRunner at the
        // bottom of the stack.
        EXPECT_NE(dynamic_cast<RaceRunner*>(state.Runners().back().get()), nullptr) << "the race runs";
    }

    // The builder is global, so it is reset here; then the session and the systems this test made
    // are taken down.
    GameState::SetPauseRunnerBuilder(nullptr);
    RemoveGameSystem(StringHash(ProgressSystem::kName));
    LeaveGameSession(*manager, kLeaveWithoutStatistics);
    GetGameSessionChangeMessageQueue().clear();
    delete slots;
    delete manager;
    delete sessions;
}

TEST(RaceInputContexts, EverySlotGetsItsOwnCarAndFlyByControls)
{
    ControllerManager controllers;
    AddRaceInputContexts(controllers);
    AddDebugInputContexts(controllers);
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
        const std::shared_ptr<InputContext> car = controllers.FindContext(slot, input_name::kCarControl);
        ASSERT_NE(car, nullptr) << slot;
        ASSERT_NE(controllers.FindContext(slot, input_name::kFlyByControl), nullptr) << slot;
        // Pins how many input and output actions each slot's car-control context has.
        EXPECT_EQ(car->InputActions().size(), 19u);
        EXPECT_EQ(car->OutputActions().size(), 2u);
        // One button serves both ACCELERATE_SECONDARY and BOOST, and one stick axis serves both
        // STEERING and STEERING_DIRECTION_X.
        EXPECT_EQ(X360Binding(*car, "ACCELERATE_SECONDARY"), StringHash("BUTTON_A"));
        EXPECT_EQ(X360Binding(*car, "BOOST"), StringHash("BUTTON_A"));
        EXPECT_EQ(X360Binding(*car, "STEERING"), StringHash("LEFT_ANALOGUE_STICK_X"));
        EXPECT_EQ(X360Binding(*car, "STEERING_DIRECTION_X"), StringHash("LEFT_ANALOGUE_STICK_X"));
        const bool debug = controllers.FindContext(slot, StringHash("DEBUG_CONTROLS_KEYS")) != nullptr &&
                           controllers.FindContext(slot, StringHash("DEBUG_CONTROLS_PAD")) != nullptr;
        // Only slot 0 gets both debug contexts, keys and pad.
        EXPECT_EQ(debug, slot == 0) << slot;
    }
    // Each slot has its own context object, not one shared one.
    EXPECT_NE(controllers.FindContext(7, input_name::kCarControl), controllers.FindContext(6, input_name::kCarControl));
}

// Counts the RunRules calls so the test can see when the rules stop running.
class CountingRules : public RaceRulesTask {
public:
    explicit CountingRules(GameState& state) : RaceRulesTask(state, false) {}
    int runs = 0;

private:
    void RunRules(float) override { ++runs; }
};

TEST(RaceRulesTask, TheRulesRunUntilTheRaceFinishesAndTheTaskAlwaysGoesOn)
{
    GameState state;
    RaceData& data = *state.GetRaceData();
    data.StartRace(90.0f, 3, 1, 2);
    // Each Execute then advances the race by one second.
    SetStateFrameTime(1.0f);
    CountingRules rules(state);
    EXPECT_EQ(rules.Execute(), kTaskGoOn);
    EXPECT_EQ(rules.runs, 1);
    // Once the race is finished, Execute stops calling RunRules and runs the finish countdown
    // instead, still returning kTaskGoOn.
    data.raceFinished = 1;
    for (int tick = 0; tick < 4; ++tick)
        EXPECT_EQ(rules.Execute(), kTaskGoOn);
    EXPECT_EQ(rules.runs, 1) << "the finish countdown runs instead";
    EXPECT_EQ(data.raceOver, 1) << "four one-second ticks";
}

TEST(RaceSessionWatchStep, ALostOrEndedSessionStopsTheListAndOtherChangesAreDropped)
{
    struct Case {
        std::vector<int32_t> codes;
        uint32_t result;
    };
    const Case cases[] = {
        {{}, kTaskGoOn},
        {{GameSessionChangeMessage::kReady}, kTaskGoOn},
        {{GameSessionChangeMessage::kReady, GameSessionChangeMessage::kLost}, kTaskStop},
        {{GameSessionChangeMessage::kEnded}, kTaskStop},
    };
    // Each case posts its codes, then a fresh step drains the whole queue. Only kLost or kEnded
    // stop it; kReady alone is dropped.
    for (const Case& test : cases) {
        for (int32_t code : test.codes)
            PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(code));
        RaceSessionWatchStep step;
        EXPECT_EQ(step.Execute(), test.result) << test.codes.size();
        EXPECT_TRUE(GetGameSessionChangeMessageQueue().empty()) << "every change is taken";
    }
}

// A race lost while under way is left with the network-lost popup. One that is complete here (its
// results all in) is not left: its player hears of the loss, without the popup, and its result
// pages go on by themselves; a later loss (of a host migration's session) changes nothing more.
TEST(RaceSessionWatchStep, AnOnlineRaceLostWhileUnderWayEndsWithTheNetworkLostPopup)
{
    struct Case {
        uint32_t gameType;
        uint8_t raceFinished;
        size_t results;
        bool popup;
        bool left;
        const char* told;
    };
    const Case cases[] = {
        {kGameTypeOnline, 0, 0, true, true, "race left: session lost during the race\n"},
        // finished here, a player's result still to come
        {kGameTypeOnline, 1, 2, true, true, "race left: session lost during the race\n"},
        // the results are in: the pages outlive the session
        {kGameTypeOnline, 1, 3, false, false, "race left: session lost\n"},
        // a local session closing is no lost host: the race is left at once, complete or not
        {kGameTypeSingle, 0, 0, false, true, ""},
        {kGameTypeSingle, 1, 3, false, true, ""},
    };
    // The playlist's valueA holds the game type that the step reads as online or single.
    PlaylistSystem* playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
    // The GameSystem is deleted at the end only when this test made it, so one made elsewhere
    // stays in place.
    const bool madeGame = GameSystem::Instance() == nullptr;
    GameSystem* game = GameSystem::Create(StringHash(GameSystem::kName));
    cLocalSettings settings;
    settings.MarkMemberOwned();
    // With the log system on, the step's report reaches stderr, where the test captures it.
    settings.LogSystemEnabled = true;
    const auto& requests = game->States().Requests().Entries();
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.gameType << " " << int(test.raceFinished) << test.results);
        playlist->Data.valueA = test.gameType;
        RaceData race;
        race.playerCount = 3;
        race.raceFinished = test.raceFinished;
        // There are as many result rows as the case gives. Three rows against playerCount 3 means
        // every result is in.
        race.resultRows.assign(test.results, RaceResultRow(RaceProgressRecord(), 0, 0, 0.0f, 0.0f, 0.0f, RaceResultRow::kFinished, 0.0f));
        // Two losses are posted to show that the report is printed once and only one state request
        // is made.
        PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(GameSessionChangeMessage::kLost));
        PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(GameSessionChangeMessage::kLost));
        const size_t before = requests.size();
        RaceSessionWatchStep step(&race);
        testing::internal::CaptureStderr();
        EXPECT_EQ(step.Execute(), test.left ? kTaskStop : kTaskGoOn);
        // A race kept after a loss gets a later kEnded, which still neither stops it nor prints
        // again.
        if (!test.left) {
            PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(GameSessionChangeMessage::kEnded));
            EXPECT_EQ(step.Execute(), kTaskGoOn);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), test.told) << "told once";
        EXPECT_TRUE(GetGameSessionChangeMessageQueue().empty());
        EXPECT_EQ(PendingErrors::Get().Holds(kSessionLostError), test.popup);
        // Leaving the race is seen as exactly one new state request.
        EXPECT_EQ(requests.size(), before + (test.left ? 1 : 0));
        // Pending errors are global, so they are cleared between cases.
        PendingErrors::Get().Clear();
    }
    if (madeGame)
        delete game;
    delete playlist;
}

// Both runners are built over an empty list. Their own lists still watch the session, so a loss
// posted before their first run stops them.
TEST(RaceSessionWatchStep, TheFlyByAndTheCountdownLeaveALostOnlineRaceWithTheNetworkLostPopup)
{
    race_ai_test::Race race;
    race_ai_test::Race::AddRace(kRaceModeStandard, 1);
    PlaylistSystem::Instance()->Data.valueA = kGameTypeOnline;
    GameState state;
    const std::shared_ptr<TaskListRunner> runners[] = {std::make_shared<FlyByRunner>(TaskList(), state),
                                                      std::make_shared<CountdownRunner>(TaskList(), state)};
    const auto& requests = GameSystem::Instance()->States().Requests().Entries();
    for (const std::shared_ptr<TaskListRunner>& runner : runners) {
        const size_t before = requests.size();
        PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(GameSessionChangeMessage::kLost));
        EXPECT_EQ(runner->OwnList()->Run(), kTaskStop) << "the race is left before it could start";
        EXPECT_TRUE(PendingErrors::Get().Holds(kSessionLostError));
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().stateId, StringHash("FrontendState"));
        PendingErrors::Get().Clear();
    }
}

// Every step of a race that needs the session (the entry's stages, the loading's cars and start
// line, the fly-by's wait, the race runner's start) leaves the race when the session is gone, as
// the session's watch does: an online race tells its player why, in the run report and with the
// network-lost popup over the menus; another race only goes back to the menus.
TEST(RaceWithoutSession, EveryStepThatFindsTheSessionGoneLeavesTheRaceAndAnOnlineRaceTellsWhy)
{
    // This test hosts no session, so every step below runs with the session gone.
    race_ai_test::Race race;
    race_ai_test::Race::AddRace(kRaceModeStandard, 1);
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    GameState state;
    FlyByRunner flyBy(TaskList(), state);
    const struct {
        const char* step;
        std::function<uint32_t()> run;
    } steps[] = {
        {"fill session", [] { return FillSessionStep().Execute(); }},
        {"grid", [&] { return GridSetupStep(state).Execute(); }},
        {"car details", [] { return CarDetailsSyncStep().Execute(); }},
        {"loading start", [&] { return LoadingStartStep(state).Execute(); }},
        {"cars", [] { return CreateCarsStep().Execute(); }},
        {"start line", [&] { return StartLineStep(state).Execute(); }},
        {"fly-by", [&] { return FlyByWaitStep(flyBy, state).Execute(); }},
        {"race", [&] { return RaceRunner(TaskList(), state).OwnList()->Tasks().empty() ? kTaskStop : kTaskGoOn; }},
    };
    const auto& requests = GameSystem::Instance()->States().Requests().Entries();
    // Each step runs online and then offline. Only online prints the report and sets the popup;
    // both make one request for FrontendState.
    for (const uint32_t gameType : {kGameTypeOnline, kGameTypeSingle}) {
        PlaylistSystem::Instance()->Data.valueA = gameType;
        const bool online = gameType == kGameTypeOnline;
        for (const auto& test : steps) {
            SCOPED_TRACE(testing::Message() << test.step << (online ? ", online" : ", offline"));
            const size_t before = requests.size();
            testing::internal::CaptureStderr();
            EXPECT_EQ(test.run(), kTaskStop);
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      online ? "race left: session lost during the race\n" : "");
            EXPECT_EQ(PendingErrors::Get().Holds(kSessionLostError), online);
            ASSERT_EQ(requests.size(), before + 1);
            EXPECT_EQ(requests.back().stateId, StringHash("FrontendState"));
            PendingErrors::Get().Clear();
        }
    }
    // The race runner's construction adds the ProgressSystem, which is removed here for later
    // tests.
    RemoveGameSystem(StringHash(ProgressSystem::kName));
}

TEST(RaceRunner, TheRaceThatStartsIsTheCampaignsPendingResultWithNoUnlocksYet)
{
    campaign_test::World world;
    // One stage is started and given an unlock for its current race, so the test can see the
    // runner clear it.
    campaign_test::AddStage(world.campaign.campaign, 1);
    world.Start(0, 0);
    world.unlocks.Unlock(0);
    ASSERT_FALSE(world.unlocks.CurrentRaceUnlocks().empty());
    ASSERT_FALSE(world.campaign.racePending);

    GameState state;
    const RaceRunner runner(TaskList(), state);
    // Building the runner marks the campaign's race pending and empties the current race's
    // unlocks.
    EXPECT_TRUE(world.campaign.racePending);
    EXPECT_TRUE(world.unlocks.CurrentRaceUnlocks().empty());
    RemoveGameSystem(StringHash(ProgressSystem::kName));
}

TEST(RaceRunner, EachRaceStartRearmsTheFireworksThatTheRaceBeforeFired)
{
    // Fireworks fired before the runner is built must be re-armed by its construction.
    cZNTEventsWrapper::Get().TriggerFireworks();
    ASSERT_TRUE(cZNTEventsWrapper::Get().FireworksTriggered());

    GameState state;
    const RaceRunner runner(TaskList(), state);
    EXPECT_FALSE(cZNTEventsWrapper::Get().FireworksTriggered())
        << "the second race of a championship fires its own fireworks on its final lap";
    RemoveGameSystem(StringHash(ProgressSystem::kName));
}

TEST(RaceRunner, TheRaceStartPlacesTheCarsAndGivesTheComputerDriversTheirStartGroups)
{
    race_ai_test::Race race;
    std::vector<CarBody*> computers;
    // Three computer cars sit at x 0, 2 and 4, and the player's car at 6 with group -1.
    for (int i = 0; i < 3; ++i)
        computers.push_back(&race.AddCar({2.0f * float(i), 0.0f, 0.0f}, 0.0f, true));
    CarBody& player = race.AddCar({6.0f, 0.0f, 0.0f}, 0.0f, false);
    player.catchUpGroup = -1;

    GameState state;
    const RaceRunner runner(TaskList(), state);
    const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName));
    ASSERT_NE(progress, nullptr);
    // The first two computer drivers get group 0 and the third gets group 1, while the player's -1
    // is left as it was.
    EXPECT_EQ(computers[0]->catchUpGroup, 0);
    EXPECT_EQ(computers[1]->catchUpGroup, 0);
    EXPECT_EQ(computers[2]->catchUpGroup, 1) << "the third computer driver starts in the middle group";
    EXPECT_EQ(player.catchUpGroup, -1) << "a player's car gets no group";
    uint32_t position = 0;
    // The progress entries come out in order, each with a worstPosition equal to its index: 0, 1,
    // 2, 3.
    for (const ProgressEntry& entry : progress->Entries())
        EXPECT_EQ(entry.worstPosition, position++);
    RemoveGameSystem(StringHash(ProgressSystem::kName));
}

TEST(RaceRunner, AComputerDriverWhoseCarWasLeftOutKeepsAResultLineAsACarThatDidNotFinish)
{
    race_ai_test::Race race;
    CarBody& player = race.AddCar({0.0f, 0.0f, 0.0f}, 0.0f, false);
    SessionManager* sessions = SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager* manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    PlayerSettingsSystem* slots = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
    AddPlayerSlot(*slots, 0, 0);
    ASSERT_TRUE(HostLocalGameSession(*manager));
    const std::shared_ptr<Peer> host = sessions->CurrentSession->GetHostPeer();
    host->players_.at(0)->record->playerId = player.Id();
    PlayerEntry computer;
    computer.type_ = PlayerEntry::kComputerType;
    computer.name_ = u"Otto";
    // Adds a computer entry through the host's routing, which gives the session a second player.
    Route(*host, vell::PlayersAddRequest{host->endpointId_, {computer}});
    ASSERT_EQ(host->players_.size(), 2u);
    host->players_[1]->record->playerId = 555;   // no car of that id: left out
    host->players_[1]->record->carName = "Lightning";

    GameState state;
    const RaceRunner runner(TaskList(), state);
    RaceData& data = *state.GetRaceData();
    std::vector<RaceProgressRecord> finished;
    // With no finishers passed in, the standard results hold only the row of the computer whose
    // car was left out.
    BuildStandardResults(data, finished);
    ASSERT_EQ(data.resultRows.size(), 1u) << "the car left out; the player's is on its way";
    const RaceResultRow& left = data.resultRows[0];
    // The row keeps the left-out record's id, name and car, marked as did not finish with place 0.
    EXPECT_EQ(left.playerKey, 555u);
    EXPECT_EQ(left.displayName, u"Otto");
    EXPECT_EQ(left.carName, "Lightning");
    EXPECT_EQ(left.status, uint32_t(RaceResultRow::kDidNotFinish));
    EXPECT_EQ(left.place, 0u);

    RemoveGameSystem(StringHash(ProgressSystem::kName));
    LeaveGameSession(*manager, kLeaveWithoutStatistics);
    GetGameSessionChangeMessageQueue().clear();
    delete slots;
    delete manager;
    delete sessions;
}

TEST(RaceLoading, ARaceThatCannotLoadClosesItsSessionSoThatTheNextRaceHostsOne)
{
    // Neither step finds what it loads with (no race, no track, no vehicle system), as after a
    // level or car that did not load.
    struct Case {
        const char* step;
        std::shared_ptr<Task> task;
    };
    const Case cases[] = {
        {"level preload", std::make_shared<LevelPreloadStep>()},
        {"cars", std::make_shared<CreateCarsStep>()},
    };
    SessionManager* sessions = SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager* manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    PlayerSettingsSystem* slots = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
    AddPlayerSlot(*slots, 0, 0);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.step);
        ASSERT_TRUE(HostLocalGameSession(*manager));
        EXPECT_EQ(test.task->Execute(), kTaskStop);
        EXPECT_EQ(sessions->CurrentSession, nullptr) << "the race's session is closed";
        EXPECT_TRUE(HostLocalGameSession(*manager)) << "the next race hosts its own";
        LeaveGameSession(*manager, kLeaveWithoutStatistics);
    }
    GetGameSessionChangeMessageQueue().clear();
    delete slots;
    delete manager;
    delete sessions;
}

// A race of one local player, hosted here, whose track is there but whose level does not load
// (there is no game to load it into).
class LevelLoadFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Members are built before SetUp runs, so the systems used here already exist.
        race_ai_test::Race::AddRace(kRaceModeStandard, 1);
        AddGameSystem(StringHash(TrackManagementSystem::kName), std::make_shared<TrackManagementSystem>());
        AddPlayerSlot(*slots, 0, 0);
        ASSERT_TRUE(HostLocalGameSession(*manager));
        // Hides any popup and records the shown-popup and request counts, so the tests can compare
        // against them.
        popup.HideError();
        shown = popup.ShownErrors().size();
        requested = requests.size();
        // The first Execute only starts loading the track and stops; the level's failure is seen
        // in the next run.
        EXPECT_EQ(step.Execute(), kTaskStop) << "the track starts loading";
    }
    void TearDown() override
    {
        PendingErrors::Get().Clear();
        RemoveGameSystem(StringHash(TrackManagementSystem::kName));
        GetGameSessionChangeMessageQueue().clear();
        delete slots;
        delete manager;
        delete sessions;
    }

    race_ai_test::Race race;
    SessionManager* sessions = SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager* manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    PlayerSettingsSystem* slots = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    // A reference to GameSystem's state requests, where leaving the race shows up as a
    // FrontendState request.
    const std::vector<StateRequest>& requests = GameSystem::Instance()->States().Requests().Entries();
    std::size_t shown = 0;
    std::size_t requested = 0;
    LevelPreloadStep step;
};

// The failed-load popup shows over the loading race first; the race is left, its session closed,
// once the popup is answered, when the loading list runs again.
TEST_F(LevelLoadFailure, TheFailedLoadPopupShowsBeforeTheRaceIsLeft)
{
    // The failed level shows its popup but keeps the session and makes no request until the popup
    // is answered.
    EXPECT_EQ(step.Execute(), kTaskStop) << "the level does not load";
    EXPECT_EQ(popup.ShownError(), 8) << "\"#failed to load|\"";
    EXPECT_NE(sessions->CurrentSession, nullptr) << "the race waits for the popup";
    EXPECT_EQ(requests.size(), requested);

    // After the answer, the next run closes the session and leaves the race. The popup is not
    // shown a second time and nothing is left pending.
    popup.OnDialogButton(true);
    EXPECT_EQ(step.Execute(), kTaskStop);
    EXPECT_EQ(sessions->CurrentSession, nullptr) << "the race's session is closed";
    ASSERT_EQ(requests.size(), requested + 1);
    EXPECT_EQ(requests.back().stateId, StringHash("FrontendState"));
    EXPECT_EQ(popup.ShownErrors().size(), shown + 1) << "shown once";
    EXPECT_EQ(PendingErrors::Get().Next(), ErrorPopupManager::kNoError);
}

// In an online race the other machines wait at the all-loaded sync point for every player of the
// session, so a machine whose level does not load leaves the session in the same pass, before any
// popup: the race is left at once, and the menus show the failed-load popup once they run.
TEST_F(LevelLoadFailure, AnOnlineRaceLeavesItsSessionBeforeThePopupShows)
{
    // Online, the same failure leaves the session and the race in one run and shows no popup over
    // the race. The error is queued in PendingErrors for the menus.
    PlaylistSystem::Instance()->Data.valueA = kGameTypeOnline;
    EXPECT_EQ(step.Execute(), kTaskStop) << "the level does not load";
    EXPECT_EQ(sessions->CurrentSession, nullptr) << "the session is left at once";
    ASSERT_EQ(requests.size(), requested + 1) << "the race is left without waiting for an answer";
    EXPECT_EQ(requests.back().stateId, StringHash("FrontendState"));
    EXPECT_EQ(popup.ShownErrors().size(), shown) << "no popup over the race";
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
    EXPECT_EQ(PendingErrors::Get().Next(), 8) << "the menus show \"#failed to load|\"";
}

}  // namespace
