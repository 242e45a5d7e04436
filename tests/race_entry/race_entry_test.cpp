// An offline race entered through GameState: the race flow fills the session with computer
// drivers, agrees the grid and the cars over the three preload stages, loads the sample level
// and one car per player, and shows the fly-by until the player skips it; then the start lights
// count down and the race runs.

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "game/app/entity_database.h"
#include "game/app/track_management_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/race/car_body.h"
#include "game/race/entities/vehicle_management_system.h"
#include "game/session/offline_session.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/session/sync_point.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_control_manager.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_flow_set_up.h"
#include "game/states/race_flow/race_runners.h"
#include "game/states/race_messages.h"
#include "host/input/xinput.h"
#include "tests/race/race_test_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

// The human's player key. The player slot, the hosted session and the grid check all share it.
constexpr uint32_t kHumanKey = 0x51;

// SetUp fills in the bot names, the managers, the single human slot driving "lightning" and a
// one-lap race before the game system is created and the race flow installed. TearDown runs the
// base tear-down, which changes to LogoState through the game system, before it clears the session
// and the slots.
class RaceEntryTest : public RaceTest {
protected:
    void SetUp() override
    {
        RaceTest::SetUp();
        // A pool of bot names. After entry, the grid check reads which ones were chosen from
        // PickedBotNames.
        for (const char* name : {"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal"})
            carParameters.BotNames.PushBack(cString(name));
        sessions = SessionManager::Create(StringHash(SessionManager::kName));
        players = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        PlayerSlot slot;
        slot.playerKey = kHumanKey;
        slot.carName = "lightning";
        players->Slots = {slot};
        RaceSettings settings;
        settings.lapCount = 1;
        settings.name = "Class1";
        driver->FillPlaylist(settings, "track01", 0);
        system = GameSystem::Create(StringHash(GameSystem::kName));
        InstallRaceFlow();
    }
    void TearDown() override
    {
        // The base tear-down leaves the race while the session and the human slot still exist.
        // Only after that are they cleared.
        RaceTest::TearDown();
        sessions->CurrentSession.reset();
        players->Slots.clear();
        GameState::SetDefaultRaceSetUp(nullptr);
    }

    // Callers rely on the state machine holding a GameState under that name, because the cast's
    // result is dereferenced directly.
    GameState& State() { return *std::dynamic_pointer_cast<GameState>(system->States().GetState(StringHash("GameState"))); }

    // The race of `racers` on the sample track, entered, its computer drivers driving the sample
    // car as their cars of an earlier race.
    void Enter(uint32_t gameType, uint32_t racers)
    {
        // The game type goes into the playlist's valueA and the number of racers into valueC, both
        // before the change to GameState.
        PlaylistSystem::Instance()->Data.valueA = gameType;
        PlaylistSystem::Instance()->Data.valueC = racers;
        for (const char* id : {"Non_Local_Human_Player_2", "Non_Local_Human_Player_3", "Non_Local_Human_Player_4"})
            State().GetRaceData()->cars.push_back({StringHash(id), "lightning", 0});
        // A session is hosted for the one human before the state change. The last test shows that
        // an offline GameState would host one on its own.
        ASSERT_TRUE(HostOfflineSession(*sessions, {{kHumanKey, u"Human"}}));
        // A single Update carries out the requested change, and the assertion checks that it
        // happened.
        system->States().Requests().PushBack({StateRequest::kChange, StringHash("GameState"), 0.0f});
        system->Update();
        ASSERT_EQ(system->States().GetCurrentStateId(), StringHash("GameState"));
    }

    // Runs up to `limit` ticks until a runner of the kind is on top; the ticks it took, or -1.
    template <class Runner>
    int RunTo(int limit)
    {
        // Ticks are counted from 1, so a return of 1 means the runner was on top after the first
        // Update. The top is the back of Runners(). If the runner never appears within the limit,
        // the result is -1.
        for (int tick = 1; tick <= limit; ++tick) {
            system->Update();
            if (!State().Runners().empty() && dynamic_cast<Runner*>(State().Runners().back().get()) != nullptr)
                return tick;
        }
        return -1;
    }
    int RunToFlyBy() { return RunTo<FlyByRunner>(60); }

    SessionManager* sessions = nullptr;
    PlayerSettingsSystem* players = nullptr;
    GameSystem* system = nullptr;
};

// With valueC 4, the host's player list holds the human at index 0 and three computer drivers
// after it. The whole flow must reach the fly-by within three updates.
TEST_F(RaceEntryTest, AnOfflineRaceIsFilledLoadedAndHandedToTheFlyBy)
{
    Enter(kGameTypeSingle, 4);
    ASSERT_TRUE(dynamic_cast<RaceEntryRunner*>(State().Runners().back().get()) != nullptr);
    const int ticks = RunToFlyBy();
    ASSERT_GT(ticks, 0) << "the fly-by runner takes over";
    EXPECT_LE(ticks, 3) << "the stages pass as soon as every player waits";

    PeerSession& session = *sessions->CurrentSession;
    ASSERT_EQ(session.CountPlayers(), 4u);
    const std::vector<std::shared_ptr<Player>>& racers = session.GetHostPeer()->players_;
    // Computer driver i gets bot name i - 1, controller slot i and grid slot 7 - i. For example,
    // driver 1 stands on grid slot 6 and driver 3 on grid slot 4.
    for (std::size_t i = 1; i < racers.size(); ++i) {
        const cString& picked = carParameters.PickedBotNames[int32_t(i - 1)];
        // The stored name is a cString, so it is widened into a u16string over its Length()
        // characters before it is compared.
        EXPECT_EQ(racers[i]->entry_.name_, std::u16string(picked.Text(), picked.Text() + picked.Length()));
        EXPECT_EQ(racers[i]->entry_.type_, PlayerEntry::kComputerType);
        EXPECT_EQ(racers[i]->record->controllerSlot, int32_t(i));
        EXPECT_EQ(racers[i]->record->gridSlot, 7 - i);
    }
    EXPECT_EQ(racers[0]->record->playerId, kHumanKey);
    EXPECT_EQ(racers[0]->record->controllerSlot, 0);
    // The race data's weak pointers must lock to the same players, in the host's order.
    const std::vector<std::weak_ptr<Player>>& ofRace = State().GetRaceData()->racers;
    ASSERT_EQ(ofRace.size(), racers.size()) << "the race's players, whom its results wait for, are the grid's";
    for (std::size_t i = 0; i < racers.size(); ++i)
        EXPECT_EQ(ofRace[i].lock(), racers[i]) << i;

    ASSERT_NE(game.World(), nullptr) << "the level is loaded";
    const auto track = GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName));
    EXPECT_EQ(track->TrackName(), "track01");
    const auto vehicles = GetGameSystemAs<VehicleManagementSystem>(StringHash(VehicleManagementSystem::kName));
    EXPECT_EQ(vehicles->CarKeys().size(), 4u) << "one car per player";
    EXPECT_TRUE(HasGameSystem(StringHash("RaceAiComponentSystem")));
    EXPECT_NE(system->Controllers()->FindContext(7, input_name::kCarControl), nullptr);
    EXPECT_EQ(State().GetRaceData()->flyByRunning, 1);
    EXPECT_EQ(session.GetSyncPoint(StringHash("SYNC_ALL_PLAYERS_LOADED"))->waiting_.size(), 4u)
        << "every player waits for the race's start";
}

// valueB 1 caps the race at one car, even though valueC asks for four racers.
TEST_F(RaceEntryTest, ThePlaylistsNumberOfCarsWinsOverItsPlayerCapacity)
{
    PlaylistSystem::Instance()->Data.valueB = 1;   // a time trial alone
    Enter(kGameTypeSingle, 4);
    ASSERT_GT(RunToFlyBy(), 0);
    EXPECT_EQ(sessions->CurrentSession->CountPlayers(), 1u) << "no computer drivers";
}

// After 30 more ticks the fly-by is still on top, and the load sync point has emptied. It takes
// the pad's A press to move on.
TEST_F(RaceEntryTest, TheFlyByWaitsForTheSkipAndTheLightsStartTheRace)
{
    Enter(kGameTypeSingle, 4);
    ASSERT_GT(RunToFlyBy(), 0);
    for (int tick = 0; tick < 30; ++tick)
        system->Update();
    ASSERT_NE(dynamic_cast<FlyByRunner*>(State().Runners().back().get()), nullptr) << "the fly-by waits for the skip";
    EXPECT_TRUE(sessions->CurrentSession->GetSyncPoint(StringHash("SYNC_ALL_PLAYERS_LOADED"))->waiting_.empty())
        << "every player has loaded";

    // Pad 0 joins (on the lead controller's slot) and presses A, FLY_BY_EXIT; a pad's state
    // reaches the contexts on the tick after the one that reads it.
    GetStartLightChangeMessageQueue().clear();
    // The pad connects first, and one Update lets it join. The A press set next is read on the
    // following tick, which is why the fly-by is still running after it. The press reaches the
    // contexts on the tick after that.
    input_host::ConnectPad(0, true);
    system->Update();
    XINPUT_GAMEPAD pad{};
    pad.wButtons = XINPUT_GAMEPAD_A;
    input_host::SetPadState(0, pad);
    system->Update();
    ASSERT_NE(dynamic_cast<FlyByRunner*>(State().Runners().back().get()), nullptr);
    system->Update();
    input_host::ResetPads();
    ASSERT_NE(dynamic_cast<CountdownRunner*>(State().Runners().back().get()), nullptr) << "FLY_BY_EXIT skips the fly-by";
    EXPECT_EQ(State().GetRaceData()->flyByRunning, 0);
    EXPECT_EQ(State().GetRaceData()->countdownRunning, 1);

    // The light message queue was emptied before the skip, so an empty queue now shows that the
    // HUD consumed this countdown's messages. Running 180 to 182 ticks means three seconds at
    // sixty updates a second, plus up to two ticks of hand-over.
    const int countdownTicks = RunTo<RaceRunner>(400);
    EXPECT_GE(countdownTicks, 180) << "three seconds of lights";
    EXPECT_LE(countdownTicks, 182);
    ASSERT_NE(State().hudControlManager, nullptr);
    for (std::size_t light = 0; light < 3; ++light)
        EXPECT_TRUE(State().hudControlManager->Panels().LightShown(light)) << "the HUD shows start light " << light;
    EXPECT_TRUE(GetStartLightChangeMessageQueue().empty()) << "the HUD takes every light's message";
    EXPECT_EQ(State().GetRaceData()->countdownRunning, 0);
    // The time left when the race starts is the current race's settings.valueA.
    EXPECT_FLOAT_EQ(State().GetRaceData()->timeLeft, PlaylistSystem::Instance()->GetCurrentRace()->settings.valueA);
    EXPECT_TRUE(HasGameSystem(StringHash("ProgressSystem")));

    // The computer drivers drive off the grid.
    const EntityStore* cars = EntityDatabase::Get().GetEntitiesOfType(CarBody::kTypeId);
    ASSERT_NE(cars, nullptr);
    // The car's position is read as the first float3 of its spatial record.
    const auto position = [](const GameEntity& car) {
        float3 at;
        std::memcpy(&at, car.BodyAs<CarBody>().spatialRecord, sizeof at);
        return at;
    };
    std::vector<float3> start;
    // The second pass pairs cars with start positions by index. That requires Active() to list the
    // same cars in the same order after the 180 ticks.
    for (const auto& car : cars->Active())
        start.push_back(position(*car));
    for (int tick = 0; tick < 180; ++tick)
        system->Update();
    float moved = 0.0f;
    std::size_t i = 0;
    for (const auto& car : cars->Active())
        moved = std::max(moved, Length(position(*car) - start[i++]));
    EXPECT_GT(moved, 5.0f) << "metres in three seconds";
}

// Context counts are recorded per controller slot after the first entry. Each re-entry into
// GameState must leave exactly the same counts, so that contexts do not pile up from one race to
// the next. Requiring slot 0 to be non-zero makes the comparison mean something.
TEST_F(RaceEntryTest, ARestartedRaceHoldsTheSameInputContextsAsTheFirst)
{
    Enter(kGameTypeSingle, 4);
    ASSERT_GT(RunToFlyBy(), 0);
    const ControllerManager& controllers = *system->Controllers();
    std::vector<size_t> first;
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot)
        first.push_back(controllers.ContextCount(slot));
    ASSERT_GT(first[0], 0u);

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        system->States().Requests().PushBack({StateRequest::kChange, StringHash("GameState"), 0.0f});
        system->Update();
        ASSERT_GT(RunToFlyBy(), 0);
        for (int32_t slot = 0; slot < kControllerSlotCount; ++slot)
            EXPECT_EQ(controllers.ContextCount(slot), first[slot]) << "slot " << slot;
    }
}

// In an online game only the hosted human is in the session; no computer drivers are added.
TEST_F(RaceEntryTest, AnOnlineRaceGetsNoComputerDrivers)
{
    Enter(kGameTypeOnline, 4);
    ASSERT_GT(RunToFlyBy(), 0);
    EXPECT_EQ(sessions->CurrentSession->CountPlayers(), 1u);
}

// No session is hosted here. The first Update applies the change, and the second lets GameState
// either host an offline session or send an online race to FrontendState.
TEST_F(RaceEntryTest, AnOfflineRaceWithoutASessionHostsOneAndAnOnlineOneGoesBackToTheMenus)
{
    for (const uint32_t gameType : {kGameTypeSingle, kGameTypeOnline}) {
        SCOPED_TRACE(gameType);
        PlaylistSystem::Instance()->Data.valueA = gameType;
        system->States().Requests().PushBack({StateRequest::kChange, StringHash("GameState"), 0.0f});
        system->Update();
        ASSERT_EQ(system->States().GetCurrentStateId(), StringHash("GameState"));
        system->Update();
        const bool online = gameType == kGameTypeOnline;
        EXPECT_EQ(sessions->CurrentSession != nullptr, !online);
        EXPECT_EQ(system->States().GetCurrentStateId(), StringHash(online ? "FrontendState" : "GameState"));
        // Dropping the session lets the online pass start without the one the offline pass hosted.
        sessions->CurrentSession.reset();
    }
}

}  // namespace
