/*
 * Tests the race cameras: PathCamera's timed stretches and freezing, BezierCurve's clamped
 * quadratic, RaceCameraSet's one entry per id, BuildRaceCameras over a fixture's named race
 * graphs, and the reflected camera tuning properties. BuildRaceCameras reads graphs through a
 * lookup callback that returns references, so the fixture's map and its static empty list outlive
 * each build.
 */
#include "engine/core/app/stub.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_property_table.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/platform/string_hash.h"
#include "game/race/build_race_cameras.h"
#include "game/race/camera_parameters.h"
#include "game/race/follow_camera.h"
#include "game/race/path_camera.h"
#include "game/race/race_camera_curves.h"
#include "game/race/race_camera_set.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One frame at 60 Hz; 20 of them make 1/3 s, half of a 2/3 s stretch.
constexpr float kCameraDt = 1.0f / 60.0f;

// PathCamera takes its eye and target curves as shared constant splines, one of each per stretch.
std::shared_ptr<const Spline> Segment(float3 from, float3 to)
{
    return std::make_shared<LinearSegment>(from, to);
}

TEST(PathCamera, StretchesFollowEachOtherAndWrapToTheFirst)
{
    // Three stretches of 2 s in total: each takes 2/3 s, 40 frames.
    PathCamera camera(2.0f, false,
                      {Segment({0, 0, 0}, {10, 0, 0}), Segment({10, 0, 0}, {20, 0, 0}), Segment({20, 0, 0}, {30, 0, 0})},
                      {Segment({0, 0, 5}, {0, 0, 5}), Segment({0, 0, 6}, {0, 0, 6}), Segment({0, 0, 7}, {0, 0, 7})});
    EXPECT_EQ(camera.Count(), 3);
    EXPECT_FLOAT_EQ(camera.StretchTime(), 2.0f / 3.0f);

    CameraState state;
    // Half of the first stretch: the eye is halfway along 0..10 in x, so 5, and the target segment
    // has no length, so z stays 5.
    camera.Advance(kCameraDt * 20.0f, state);
    EXPECT_EQ(camera.Index(), 0);
    EXPECT_NEAR(state.eye.x, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(state.target.z, 5.0f);
    EXPECT_EQ(state.empty, 0);
    EXPECT_FLOAT_EQ(state.fov, 55.0f);
    EXPECT_FLOAT_EQ(state.focusDistance, 50.0f);

    const int expected[] = {1, 2, 0, 1};
    for (int next : expected) {
        // One whole stretch per call: the first call leaves the camera 1/3 s past stretch 0's end,
        // yet Time reads 0, so time beyond a stretch's end is not carried into the next; index 2
        // wraps to 0.
        camera.Advance(2.0f / 3.0f, state);
        EXPECT_EQ(camera.Index(), next);
        EXPECT_FLOAT_EQ(camera.Time(), 0.0f) << "a new stretch starts its time again";
    }
}

TEST(PathCamera, FrozenCameraWritesNothingUntilUnfrozen)
{
    PathCamera camera(2.0f, true, {Segment({0, 0, 0}, {10, 0, 0})}, {Segment({0, 0, 0}, {0, 0, 1})});
    CameraState state;
    // Frozen, Advance leaves the state as constructed (empty still 1) and does not run the clock.
    camera.Advance(kCameraDt, state);
    EXPECT_EQ(state.empty, 1);
    EXPECT_FLOAT_EQ(camera.Time(), 0.0f);

    camera.Unfreeze();
    // 1 s of a single 2 s stretch puts the eye halfway, at x 5.
    camera.Advance(1.0f, state);
    EXPECT_FALSE(camera.Frozen());
    EXPECT_NEAR(state.eye.x, 5.0f, 1e-4f);
}

TEST(BezierCurve, QuadraticOverTheFirstThreePointsWithShortListsPadded)
{
    const std::vector<float3> three = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    const std::vector<float3> one = {{4, 5, 6}};
    const std::vector<float3> two = {{0, 0, 0}, {8, 0, 0}};
    struct Case {
        const std::vector<float3>* points;
        float u;
        float3 expected;
    } const cases[] = {
        {&three, 0.0f, {0, 0, 0}},  {&three, 0.5f, {7.5f, 0, 2.5f}}, {&three, 1.0f, {10, 0, 10}},
        {&three, 2.0f, {10, 0, 10}}, {&three, -1.0f, {0, 0, 0}},     {&one, 0.5f, {4, 5, 6}},
        {&two, 0.5f, {6, 0, 0}},
    };
    // At u 0.5 over three points the weights are 0.25, 0.5, 0.25: x = 0 + 5 + 2.5 = 7.5, z = 2.5.
    // u outside [0, 1] gives the end points, and two points give 6, which equals 0.25·0 + 0.5·8 +
    // 0.25·8, the last point repeated.
    for (const Case& c : cases) {
        const float3 p = BezierCurve(c.points).Evaluate(c.u);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.u;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.u;
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.u;
    }
}

TEST(RaceCameraSet, FilesEachIdOnceAndFindsTheFirstForAnUnknownId)
{
    RaceCameraSet set;
    EXPECT_EQ(set.FindController(RaceCameraSet::kSinglePlayer), nullptr) << "an empty set has no first one";
    set.AddView(1, RaceCameraSet::kSinglePlayer);
    EXPECT_TRUE(set.Views().empty()) << "no view over an unknown controller";

    set.AddController(FollowCamera());
    // Same id as the first follow camera, so this clone is dropped; the PlayerIndex check below
    // shows the first one stayed.
    set.AddController(FollowCamera(3));
    const PathCamera path(2.0f, true, {Segment({}, {})}, {Segment({}, {})});
    set.AddController(7, path);
    set.AddController(7, path);
    ASSERT_EQ(set.Controllers().size(), 2u);
    EXPECT_EQ(static_cast<FollowCamera*>(set.Controllers()[0].controller.get())->PlayerIndex(), 0);

    set.AddView(7, 7);
    // View id 7 is taken, so linking it to another controller is ignored.
    set.AddView(7, RaceCameraSet::kSinglePlayer);
    ASSERT_EQ(set.Views().size(), 1u);
    EXPECT_EQ(set.Views()[0].controller, set.FindController(7));
    // 99 is no filed id, so the first controller, the follow camera, comes back.
    EXPECT_EQ(set.FindController(99), set.Controllers()[0].controller.get());

    set.Clear();
    EXPECT_TRUE(set.Controllers().empty());
    EXPECT_TRUE(set.Views().empty());
}

class BuildRaceCamerasTest : public testing::Test {
protected:
    // Unknown names get the static empty list, which outlives every reference the lookup hands
    // out.
    const std::vector<float3>& Graph(const std::string& name)
    {
        const auto found = graphs.find(name);
        return found != graphs.end() ? found->second : kNone;
    }
    // Gives each of the six camera graph kinds a position and a look-at graph of `points` equal
    // points.
    void Fill(size_t points)
    {
        for (const char* kind : {"camera_countdown_forward_3", "camera_countdown_reverse_3", "camera_countdown_2",
                                 "camera_flyby_01", "camera_flyby_02", "camera_flyby_03"})
            for (const char* end : {"_position", "_lookat"})
                graphs[std::string(kind) + end] = std::vector<float3>(points, float3{1, 2, 3});
    }
    std::vector<uint32_t> ViewIds() const
    {
        std::vector<uint32_t> ids;
        for (const RaceCameraSet::View& view : set.Views())
            ids.push_back(view.id);
        return ids;
    }

    static inline const std::vector<float3> kNone;
    std::map<std::string, std::vector<float3>> graphs;
    RaceCameraSet set;
    RaceGraphPoints lookup = [this](const std::string& name) -> const std::vector<float3>& { return Graph(name); };
};

TEST_F(BuildRaceCamerasTest, FiveCamerasInOrderWithTheirTimings)
{
    Fill(3);
    // Three points serve every camera; the order is follow camera, the three countdowns, then the
    // fly-by, and the views follow it.
    ASSERT_TRUE(BuildRaceCameras(set, lookup));
    const std::vector<uint32_t> expected = {StringHash("SINGLE_PLAYER"), StringHash("COUNT_DOWN_3_FORWARD_CAMERA"),
                                            StringHash("COUNT_DOWN_3_REVERSE_CAMERA"), StringHash("COUNT_DOWN_2_CAMERA"),
                                            StringHash("SPLINE")};
    ASSERT_EQ(set.Controllers().size(), 5u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(set.Controllers()[i].id, expected[i]) << i;
    EXPECT_EQ(ViewIds(), expected);

    for (size_t i = 1; i < 4; ++i) {
        const auto* countdown = static_cast<const PathCamera*>(set.Controllers()[i].controller.get());
        EXPECT_TRUE(countdown->Frozen()) << i;
        EXPECT_EQ(countdown->Count(), 1);
        // Each countdown has one 2 s stretch; the fly-by has one stretch per flyby graph, 10 s
        // each.
        EXPECT_FLOAT_EQ(countdown->StretchTime(), 2.0f);
    }
    const auto* flyBy = static_cast<const PathCamera*>(set.Controllers()[4].controller.get());
    EXPECT_FALSE(flyBy->Frozen());
    EXPECT_EQ(flyBy->Count(), 3);
    EXPECT_FLOAT_EQ(flyBy->StretchTime(), 10.0f);

    // Every controller id is already filed and every view id taken, so nothing is added.
    ASSERT_TRUE(BuildRaceCameras(set, lookup));
    EXPECT_EQ(set.Controllers().size(), 5u) << "a second build adds nothing";
    EXPECT_EQ(set.Views().size(), 5u);
}

TEST_F(BuildRaceCamerasTest, NoCameraOverGraphsWithTooFewPoints)
{
    // With one point per graph the countdown segments, which run from the first point to the
    // second, are skipped; the fly-by's Bezier stretches remain.
    Fill(1);
    ASSERT_TRUE(BuildRaceCameras(set, lookup));
    EXPECT_EQ(ViewIds(), (std::vector<uint32_t>{StringHash("SINGLE_PLAYER"), StringHash("SPLINE")}))
        << "countdowns need two points; a Bezier stretch one";

    RaceCameraSet bare;
    graphs.clear();
    ASSERT_TRUE(BuildRaceCameras(bare, lookup));
    ASSERT_EQ(bare.Controllers().size(), 1u) << "a level without camera graphs keeps its follow camera";
}

TEST_F(BuildRaceCamerasTest, QuittingApplicationBuildsNothing)
{
    Fill(2);
    // The quit request makes the build return false before filing anything, the follow camera
    // included.
    cStub stub;
    stub.RequestQuit();
    EXPECT_FALSE(BuildRaceCameras(set, lookup));
    EXPECT_TRUE(set.Controllers().empty());
    EXPECT_TRUE(set.Views().empty());
}

TEST(CameraParameters, SeventeenTuningPropertiesInOrderWithTheirRanges)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const char* const names[] = {"FOVRange", "SplitScreen2FOVMultiplier", "FOVSpeedRange", "CameraHeight",
                                 "CameraHorizontalDistance", "TurnMaxSpeed", "TurnAccel", "DirectionOffset",
                                 "FinishFOVRange", "FinishSplitScreen2FOVMultiplier", "FinishFOVSpeedRange",
                                 "FinishCameraHeight", "FinishCameraHorizontalDistance", "FinishTurnMaxSpeed",
                                 "FinishTurnAccel", "FinishDirectionOffset", "CameraTransitionTime"};
    const cPropertyList& properties = cCameraParameters::Class()->Properties().Declared();
    ASSERT_EQ(properties.Count(), int32_t(std::size(names)));
    for (int32_t i = 0; i < properties.Count(); ++i) {
        const cProperty* property = properties[i];
        EXPECT_STREQ(property->Name().Text(), names[i]);
        EXPECT_NE(property->Attributes().Find(64), nullptr) << names[i];
        EXPECT_NE(property->Attributes().Find(90), nullptr) << names[i];
    }
    const cCameraParameters defaults;
    EXPECT_FLOAT_EQ(defaults.FinishDirectionOffset, 180.0f);
    EXPECT_FLOAT_EQ(defaults.CameraTransitionTime, 2.0f);
}

}  // namespace
