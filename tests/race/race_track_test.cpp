// The track of a race on the sample level track01: the race line of each layout, the race graphs
// and shortcut splines, the grid, the medal limits, the free-play difficulty of the game world,
// and the props that the level nodes spawn when the world starts running.

#include "engine/scene/spline/spline.h"
#include "engine/world/entity/entity.h"
#include "engine/world/race_graph/race_graph.h"
#include "game/app/component_data_cache.h"
#include "game/app/pr_world.h"
#include "game/app/track_management_system.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/camera_manager.h"
#include "game/race/entities/prop_set_up.h"
#include "game/race/pr_entity.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/states/game_state.h"
#include "tests/race/race_test_fixture.h"

#include <cmath>
#include <numbers>

namespace {

// Looks up the track system that entering a race registers with the game, by the hash of its name;
// callers check it against null before using it.
std::shared_ptr<TrackManagementSystem> Track()
{
    return GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName));
}

// Settings that choose one of track01's four layouts. Every other field keeps the RaceSettings
// default.
RaceSettings Layout(bool shortLayout, bool reverse)
{
    RaceSettings settings;
    settings.shortLayout = shortLayout;
    settings.reverse = reverse;
    settings.shortcuts = 1;   // a long race without shortcuts takes the time-trial layout
    settings.barrels = 1;
    return settings;
}

// A race graph registered with the main target: one segment of the points.
cRaceGraph* MakeRaceGraph(const char* name, std::initializer_list<float3> points)
{
    // Both objects are made through the class records, as the level's own objects are. The graph
    // also gets a reference of its own, which the caller drops with Release once it is done with
    // it.
    auto* graph = static_cast<cRaceGraph*>(cClassRecord::CreateInstance(cRaceGraph::Class(), 8));
    auto* segment = static_cast<cRaceSegment*>(cClassRecord::CreateInstance(cRaceSegment::Class(), 8));
    graph->AddRef();
    graph->SetName(cString(name));
    for (const float3& point : points)
        segment->Waypoints.PushBack(point);
    graph->Segments.PushBack(segment);
    // Init runs only after the segment holds its waypoints, so the graph carries them once it is
    // registered under its name.
    graph->Init();
    return graph;
}

c3dSpline* MakeSpline(const std::string& name)
{
    auto* spline = static_cast<c3dSpline*>(cClassRecord::CreateInstance(c3dSpline::Class(), 8));
    spline->AddRef();
    spline->SetName(cString(name.c_str()));
    spline->Init();
    return spline;
}

}  // namespace

// For each case, the current race is refilled first, then a new track system loads track01 and
// reports its line name. For example, shortLayout true and reverse true give "ai_short_reverse".
TEST_F(RaceTest, TheRaceLineFollowsShortAndReverse)
{
    const struct {
        bool shortLayout;
        bool reverse;
        const char* line;
    } cases[] = {
        {false, false, "ai_long"},
        {false, true, "ai_long_reverse"},
        {true, false, "ai_short"},
        {true, true, "ai_short_reverse"},
    };
    for (const auto& c : cases) {
        driver->FillPlaylist(Layout(c.shortLayout, c.reverse), "track01", 0);
        // A local system that is never entered through the game state. LoadTrack alone reads the
        // layout from the playlist's current race.
        TrackManagementSystem track;
        track.LoadTrack("track01");
        EXPECT_EQ(track.RaceLineName(), c.line);
        EXPECT_EQ(track.TrackId(), StringHash("track01"));
    }
}

// The line has 40 points. Point 1 is at level z 9.96 and comes back as -9.96, while the reverse
// graph's point 1 comes back as +9.96. Shortcut names are read by index and stop at the first
// missing one, so only index 0 is found.
TEST_F(RaceTest, TrackOneGivesItsRaceLineWithZNegatedAndItsRaceGraphsByName)
{
    EnterRace(Layout(false, false));
    const auto track = Track();
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->Loaded());
    ASSERT_NE(track->RaceLineGraph(), nullptr);
    const RaceGraphTable::Points& line = track->RaceLine();
    ASSERT_EQ(line.size(), 40u);
    EXPECT_EQ(line[1].x, 30.0f);
    EXPECT_EQ(line[1].z, -9.96f) << "the level's z mirrored into the race frame";
    EXPECT_EQ(track->FindRaceGraph("ai_long_reverse").size(), 40u);
    EXPECT_EQ(track->FindRaceGraph("ai_long_reverse")[1].z, 9.96f);
    EXPECT_TRUE(track->FindRaceGraph("ai_short").empty()) << "no short lap on track01";
    EXPECT_EQ(track->ShortcutNames(), (std::vector<std::string>{"ai_long_shortcuts_0"})) << "stops at the gap";
    EXPECT_TRUE(game.World()->IsA(cPRWorld::Class())) << "the level's root is the game world";

    // This graph is made after the race's own track system was loaded, so only the new system
    // below sees it. Its name joins the "ai_long" entry and appends one waypoint: 40 + 1 = 41, and
    // the last z, 3, comes back as -3.
    cRaceGraph* second = MakeRaceGraph("racegraph_ai_long", {{1, 2, 3}});
    TrackManagementSystem again;
    again.LoadTrack("track01");
    ASSERT_EQ(again.CollectRaceGraphs().size(), 41u) << "a second graph of the name adds to the first entry";
    EXPECT_EQ(again.RaceLine().back().z, -3.0f);
    // Released only after the second system has collected its graphs.
    second->Release();
}

// The camera manager has to exist before the race is entered so that the track files its cameras
// into it. Unloading empties the views and clears the built flag. The test owns the manager and
// deletes it.
TEST_F(RaceTest, TrackOneFilesItsFiveRaceCamerasUntilUnloaded)
{
    CameraManager* cameras = CameraManager::Create(StringHash(CameraManager::kName));
    EnterRace(Layout(false, false));
    ASSERT_NE(Track(), nullptr);
    EXPECT_TRUE(Track()->CamerasBuilt());
    EXPECT_EQ(cameras->Views().size(), 5u) << "follow, three countdown and fly-by cameras";
    Track()->UnloadTrack();
    EXPECT_TRUE(cameras->Views().empty());
    EXPECT_FALSE(Track()->CamerasBuilt());
    delete cameras;
}

// These splines are made before entering: short index 0, and long indices 1 to 20. The level
// already supplies long index 0, so a long race can find indices 0 to 20.
TEST_F(RaceTest, ShortcutsFollowTheShortFlagAndStopAfterTwenty)
{
    std::vector<c3dSpline*> splines{MakeSpline("ai_short_shortcuts_0")};
    for (int i = 1; i <= 20; ++i)
        splines.push_back(MakeSpline("ai_long_shortcuts_" + std::to_string(i)));

    EnterRace(Layout(true, false));
    EXPECT_EQ(Track()->ShortcutNames(), (std::vector<std::string>{"ai_short_shortcuts_0"}))
        << "a short race reads the short layout's shortcuts, whatever the several-players word";

    // The playlist is switched back to the long layout and a fresh system collects against the
    // loaded level. Indices 0 to 19 give the 20 names, and index 20 is never looked up.
    driver->FillPlaylist(Layout(false, false), "track01", 0);
    TrackManagementSystem track;
    track.CollectShortcutSplines();
    ASSERT_EQ(track.ShortcutNames().size(), 20u);
    EXPECT_EQ(track.ShortcutNames().back(), "ai_long_shortcuts_19") << "the 21st is never looked for";
    for (c3dSpline* spline : splines)
        spline->Release();
}

// Each case enters the race again in its direction. The heading is compared by magnitude, so both
// +pi and -pi pass. In the forward direction slot 0 stands at (27, 0, 8); in reverse it stands at
// (33, 0, -8).
TEST_F(RaceTest, GridSlotsStandOnTheirNodesInBothDirections)
{
    const struct {
        bool reverse;
        int32_t slot;
        float3 position;
        float heading;
    } cases[] = {
        {false, 0, {27, 0, 8}, std::numbers::pi_v<float>},
        {false, 7, {33, 0, 29}, std::numbers::pi_v<float>},
        {true, 0, {33, 0, -8}, 0.0f},
        {true, 7, {27, 0, -29}, 0.0f},
    };
    for (const auto& c : cases) {
        // The trace tells the directions apart: reverse slot 7 shows as 107, forward slot 7 as 7.
        SCOPED_TRACE(c.slot + (c.reverse ? 100 : 0));
        EnterRace(Layout(false, c.reverse));
        float3 position{};
        float heading = 9.0f;
        Track()->GetGridPlacement(c.slot, position, &heading);
        EXPECT_NEAR(position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(position.y, c.position.y, 1e-4f);
        EXPECT_NEAR(position.z, c.position.z, 1e-4f);
        EXPECT_NEAR(std::fabs(heading), c.heading, 1e-4f);
    }
    // The value 9 and the position (1, 1, 1) show what GetGridPlacement writes. For slot 8 it
    // zeroes the position and leaves the heading alone.
    float heading = 9.0f;
    float3 position{1, 1, 1};
    Track()->GetGridPlacement(8, position, &heading);
    EXPECT_TRUE(position.x == 0 && position.y == 0 && position.z == 0) << "no node: the origin";
    EXPECT_EQ(heading, 9.0f) << "and no heading";
}

// On the short layout with no stored best times, the medal limits come from a fresh entry: 60, 80
// and 100.
TEST_F(RaceTest, MedalLimitsAndFreePlayDifficultyFollowTheRace)
{
    EnterRace(Layout(true, false));
    Track()->SetTimeTrialLimits();
    const auto state = std::dynamic_pointer_cast<GameState>(
        GameSystem::Instance()->States().GetState(StringHash(GameState::kName)));
    ASSERT_NE(state, nullptr);
    const float* limits = state->GetRaceData()->timeTrialLimits;
    EXPECT_EQ(limits[0], 60.0f) << "short gold; no best-times entry for the race: a fresh entry's";
    EXPECT_EQ(limits[1], 80.0f);
    EXPECT_EQ(limits[2], 100.0f);

    const auto& world = *static_cast<cPRWorld*>(game.World());
    ASSERT_EQ(world.FreePlayDifficultySettings.Count(), 4) << "the level gives none: four defaults";
    PlaylistSystem& playlist = *PlaylistSystem::Instance();
    RaceSettings& race = playlist.GetCurrentRace()->settings;
    const struct {
        uint32_t level;
        uint32_t carClass;
        bool campaign;
        float difficulty;
    } cases[] = {
        {2, 3, false, 0.5f}, {1, 0, false, 0.0f}, {3, 1, false, 1.0f},
        {3, 4, false, 0.25f}, {0, 1, false, 0.25f}, {3, 1, true, 0.25f}, {4, 1, false, 0.25f},
    };
    // Before each case the difficulty is reset to 0.25, so an untouched value reads as 0.25. Here
    // car class 4, level 0, level 4 and a campaign event all leave it unchanged. Level 2 with
    // class 3 sets it to 0.5.
    for (const auto& c : cases) {
        race.difficulty = 0.25f;
        race.carClass = c.carClass;
        playlist.Data.valueD = c.level;
        playlist.isCampaignEvent = c.campaign;
        ApplyFreePlayDifficulty(world);
        EXPECT_EQ(race.difficulty, c.difficulty) << c.level << " " << c.carClass << " " << c.campaign;
    }
}

// The props are spawned only when the world starts running, so StartRunning comes before any
// lookup.
TEST_F(RaceTest, LevelNodesSpawnTheirPropsWithMirroredPlacementsAndActors)
{
    EnterRace(Layout(false, false));
    driver->StartRunning();
    const auto tyre = EntityDatabase::Get().FindEntity(TyreEntityType::kTypeId, StringHash("tyre_long_0"));
    ASSERT_NE(tyre, nullptr);
    const ComponentStore* placement = tyre->GetComponent(kSpatialComponentDataId);
    ASSERT_NE(placement, nullptr);
    ASSERT_EQ(placement->Bound().size(), 1u);
    EXPECT_TRUE(tyre->GetComponent(kGraphicModelComponentDataId)->Bound().empty());
    // The translation sits in column 3: m[0][3] is x and m[2][3] is z.
    const mat4x4 transform = SpatialRecordTransform(placement->Bound()[0]->dataRecord);
    EXPECT_EQ(transform.m[0][3], -26.0f);
    EXPECT_EQ(transform.m[2][3], -10.0f) << "scene z 10 mirrored";
    EXPECT_EQ(placement->Bound()[0]->ownerEntityId, tyre->GetId());
    const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName));
    EXPECT_NE(physics->Core().FindActor(tyre->GetId()), nullptr);

    // The track's block holds one record per entity of the level; once it is full, a prop is
    // spawned without placement and actor.
    const auto spatial = GetGameSystemAs<SpatialComponentSystem>(StringHash(SpatialComponentSystem::kName));
    ComponentDataStore& records = spatial->Records().Records();
    // The contents of the records play no part; they only take up room in the track's block.
    const uint8_t blank[kSpatialRecordSize] = {};
    // Keys count up from 1 until AddRecord refuses one, which leaves the block under the track's
    // id full.
    for (uint32_t key = 1; records.AddRecord(blank, Track()->TrackId(), key); ++key) {
    }
    auto* node = static_cast<cPREntity*>(game.World()->FindEntity(cString("cone_start_left")));
    ASSERT_NE(node, nullptr);
    const auto cone = EntityDatabase::Get().CreateEntity(std::make_unique<ConeEntityType>(), ConeEntityType::kTypeId,
                                                         StringHash("one_more_cone"), nullptr, nullptr);
    // The cone gets its component stores before the set-up call, so empty bindings afterwards show
    // that set-up placed nothing.
    cone->BodyAs<ConeEntityType>().AddComponentStores();
    EXPECT_FALSE(SetUpPropFromLevelNode(cone->Body(), *node));
    EXPECT_TRUE(cone->GetComponent(kSpatialComponentDataId)->Bound().empty());
    EXPECT_EQ(physics->Core().FindActor(StringHash("one_more_cone")), nullptr);
}
