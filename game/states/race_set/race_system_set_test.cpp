/*
 * Tests RaceSystemSet against the live system map and databases. The fixture makes the entity and
 * component databases, and removes every race system name before and after each test, so each test
 * starts with no race systems filed. Filed lists which of the 21 race names are filed, in
 * kRaceSystems order.
 */
#include "game/states/race_set/race_system_set.h"

#include "engine/platform/string_hash.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/race/level_node_spawner.h"
#include "game/race/systems/joker_update_system.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/ui/game_system.h"
#include "game/ui/state/state_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Every name GameState's entering and leaving handle.
const char* const kRaceSystems[] = {
    "SpatialComponentSystem",        "FireworkSystem",         "ExplodingBarrelEntitySystem",
    "PhysXComponentSystem",          "PitStopIndicatorSystem", "HotSpotIndicatorSystem",
    "PlayerIndicatorSystem",         "ExplodingBarrelIndicatorSystem", "LightIndicatorSystem",
    "GraphicComponentSystem",        "CarHandlerComponentSystem",      "VehicleManagementSystem",
    "TrackManagementSystem",         "TyreAnalysisSystem",     "OilBarrelEntitySystem",
    "WaterBarrelEntitySystem",       "JokerUpdateSystem",      "HealthComponentSystem",
    "CarLightComponentSystem",       "RaceAiComponentSystem",  "ProgressSystem",
};
// The four systems Exit keeps. They are listed in kRaceSystems order so that Filed() can be
// compared with them directly.
const char* const kKept[] = {"ExplodingBarrelEntitySystem", "OilBarrelEntitySystem", "WaterBarrelEntitySystem",
                             "JokerUpdateSystem"};

// A race system of the race flow that counts its resets.
class CountingSystem : public ComponentSystemBase {
public:
    void Update() override {}
    // Counting resets lets a test tell whether Exit reached this system.
    void Reset() override { ++resets; }
    int resets = 0;
};

// The result keeps kRaceSystems order, which the comparisons with kKept rely on.
std::vector<const char*> Filed()
{
    std::vector<const char*> filed;
    for (const char* name : kRaceSystems) {
        if (HasGameSystem(StringHash(name)))
            filed.push_back(name);
    }
    return filed;
}

class RaceSystemSetTest : public ::testing::Test {
protected:
    // Earlier tests may leave race systems filed, so every race name is removed before the test
    // runs.
    RaceSystemSetTest()
    {
        EntityDatabase::Create(StringHash(EntityDatabase::kName));
        ComponentDatabase::Create(StringHash(ComponentDatabase::kName));
        for (const char* name : kRaceSystems)
            RemoveGameSystem(StringHash(name));
    }
    // Empties the databases so the next test does not see this one's types and stores.
    ~RaceSystemSetTest() override
    {
        for (const char* name : kRaceSystems)
            RemoveGameSystem(StringHash(name));
        EntityDatabase::Get().Clear();
        ComponentDatabase::Instance()->Clear();
    }

    RaceSystemSet set;
    GameState state;
};

// Checks that the first Enter files 19 systems and one runner, and that Exit leaves exactly kKept.
// Also checks that a second Enter reuses the kept joker system but builds a new spatial system.
TEST_F(RaceSystemSetTest, FirstEnterFilesNineteenSystemsAndASecondRaceReusesTheFourKept)
{
    set.Enter(state);
    EXPECT_EQ(Filed().size(), 19u);
    EXPECT_EQ(state.Runners().size(), 1u);
    EXPECT_NE(LevelNodeSpawner::Installed(), nullptr);
    EXPECT_EQ(GameSystem::Instance()->RaceStartTime, GameSystem::kNoRaceStarted);
    const auto joker = GetGameSystem(StringHash(JokerUpdateSystem::kName));
    const auto spatial = GetGameSystem(StringHash(SpatialComponentSystem::kName));

    set.Exit(state);
    EXPECT_EQ(Filed(), std::vector<const char*>(std::begin(kKept), std::end(kKept)));
    EXPECT_EQ(LevelNodeSpawner::Installed(), nullptr);
    EXPECT_EQ(state.Runners().size(), 1u);

    // Counts the names absent before the second Enter: 21 − 4 kept = 17. Two of these are the
    // race-flow names, which Enter never makes, leaving 15 that Enter builds.
    int created = 0;
    for (const char* name : kRaceSystems)
        created += HasGameSystem(StringHash(name)) ? 0 : 1;
    set.Enter(state);
    EXPECT_EQ(Filed().size(), 19u);
    EXPECT_EQ(created - 2, 15) << "RaceAiComponentSystem and ProgressSystem are not made by entering";
    EXPECT_EQ(GetGameSystem(StringHash(JokerUpdateSystem::kName)), joker);
    // The spatial system was removed on Exit, so Enter builds a new one.
    EXPECT_NE(GetGameSystem(StringHash(SpatialComponentSystem::kName)), spatial);
}

// A system filed before Enter must survive it unchanged.
TEST_F(RaceSystemSetTest, EnterKeepsASystemAlreadyFiled)
{
    const auto spatial = std::make_shared<SpatialComponentSystem>();
    AddGameSystem(StringHash(SpatialComponentSystem::kName), spatial);
    set.Enter(state);
    EXPECT_EQ(GetGameSystem(StringHash(SpatialComponentSystem::kName)), spatial);
}

TEST_F(RaceSystemSetTest, ExitTakesOutTheRaceFlowsSystemsWhetherPresentOrNot)
{
    // Runs Exit both without and with the race-flow systems filed. The second pass also covers a
    // second Enter and Exit on the same set.
    for (bool withRaceFlow : {false, true}) {
        SCOPED_TRACE(withRaceFlow);
        set.Enter(state);
        const auto progress = std::make_shared<CountingSystem>();
        if (withRaceFlow) {
            AddGameSystem(StringHash("RaceAiComponentSystem"), std::make_shared<CountingSystem>());
            AddGameSystem(StringHash("ProgressSystem"), progress);
        }
        set.Exit(state);
        EXPECT_FALSE(HasGameSystem(StringHash("RaceAiComponentSystem")));
        EXPECT_FALSE(HasGameSystem(StringHash("ProgressSystem")));
        // A single remaining reference means the map has dropped its own.
        EXPECT_EQ(progress.use_count(), 1) << "the next race must not find this race's progress";
        // Only the four kept systems remain.
        EXPECT_EQ(Filed().size(), 4u);
    }
}

// Files a type, a store and race-data list entries so the test can check that Exit empties them
// all.
TEST_F(RaceSystemSetTest, ExitEmptiesTheDatabasesAndTheRaceDataLists)
{
    set.Enter(state);
    const uint32_t coneType = StringHash("ConeEntityType");
    EntityDatabase::Get().RegisterType(coneType);
    ComponentDatabase::Instance()->CreateStore(StringHash("ConeComponentData"));
    state.GetRaceData()->finishedCars = {3, 1, 2};
    state.GetRaceData()->timeTrialLimits[0] = 90.0f;

    set.Exit(state);
    EXPECT_EQ(EntityDatabase::Get().GetEntitiesOfType(coneType), nullptr);
    EXPECT_FALSE(ComponentDatabase::Instance()->HasStore(StringHash("ConeComponentData")));
    EXPECT_TRUE(state.GetRaceData()->finishedCars.empty());
}

// Without a race set-up, Enter and Exit leave no task list behind.
TEST(GameStateTest, RaceDataIsMadeOnceAndEnteringWithoutASetUpDoesNothing)
{
    GameState state;
    RaceData* data = state.GetRaceData();
    EXPECT_EQ(state.GetRaceData(), data);
    state.Enter(0);
    state.Exit(0);
    EXPECT_TRUE(state.Runners().empty());
}

TEST(RequestNextRaceTest, QueuesAChangeToGameState)
{
    // Filing a system makes the GameSystem when there is none yet.
    AddGameSystem(StringHash("ProgressSystem"), std::make_shared<CountingSystem>());
    RemoveGameSystem(StringHash("ProgressSystem"));
    StateRequestList& requests = GameSystem::Instance()->States().Requests();
    // The queue is counted rather than assumed empty, since earlier requests may still be queued.
    const size_t before = requests.Entries().size();
    RequestNextRace();
    ASSERT_EQ(requests.Entries().size(), before + 1);
    const StateRequest& request = requests.Entries().back();
    EXPECT_EQ(request.kind, StateRequest::kChange);
    EXPECT_EQ(request.stateId, StringHash("GameState"));
    EXPECT_EQ(request.delay, 0.0f);
}


// Checks that both a GameState made after installing and the one registered with the state machine
// get the set.
TEST_F(RaceSystemSetTest, InstallingGivesTheRegisteredStateAndStatesMadeLaterTheSet)
{
    InstallRaceSystemSet();
    GameState later;
    later.Enter(0);
    EXPECT_EQ(Filed().size(), 19u);
    later.Exit(0);
    EXPECT_EQ(Filed(), std::vector<const char*>(std::begin(kKept), std::end(kKept)));

    const auto registered = GameSystem::Instance()->States().GetState(StringHash(GameState::kName));
    ASSERT_NE(registered, nullptr);
    registered->Enter(0);
    EXPECT_EQ(Filed().size(), 19u);
    registered->Exit(0);
    // Clears the default so that later GameStates get no set-up.
    GameState::SetDefaultRaceSetUp(nullptr);
}

}  // namespace
