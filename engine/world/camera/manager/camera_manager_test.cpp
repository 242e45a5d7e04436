/*
 * Exercises cCameraManager through scripted representations and movers that report fixed
 * parameters and count the calls they receive. Each test starts from the fixture: a current mover
 * at (1, 2, 3) and a next mover at (11, 2, 3), both looking down +z with up +y, a default camera
 * the manager drives, and the manager itself. Tests that need the timer group build a scheduler on
 * a clock that only the test advances, through RunTicks. Results are read back from the camera's
 * view matrix, projection and letter-box, and from the manager's public members.
 */
#include "engine/world/camera/manager/camera_manager.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A representation that copies its source whole and reports its members as the parameters
// (a field of view of 0 leaves the preset), counting the calls it receives.
class cScriptedRepresentation : public cCameraRepresentation {
    BRISOLT_CLASS(cScriptedRepresentation, cCameraRepresentation);

public:
    void InterpolateFrom(cCameraRepresentation* source, float) override
    {
        ++interpolations;
        // Copies every member the manager reads, so after each update the working copy matches its
        // source exactly; the weight argument is ignored.
        CamPos = source->CamPos;
        TargetPos = source->TargetPos;
        UpVector = source->UpVector;
        FOV = source->FOV;
        LetterBoxPercent = source->LetterBoxPercent;
    }
    void GetCameraParams(cCameraMover*, float3& position, float3& target, float3& up, float& fieldOfView,
                         float& letterBox) override
    {
        position = CamPos;
        target = TargetPos;
        up = UpVector;
        // A field of view of 0 keeps the value passed in, which the field-of-view test expects to
        // be the preset 0.8.
        if (FOV != 0.0f) {
            fieldOfView = FOV;
        }
        letterBox = LetterBoxPercent;
    }
    // Counted so the blend test can check that the next mover's representation is prepared once
    // per update.
    void Prepare(cCameraMover*) override { ++preparations; }

    int interpolations = 0;
    int preparations = 0;
};

class cOtherRepresentation : public cScriptedRepresentation {
    // Differs from its base only by class, so that SetCurrentMover sees a representation of
    // another class.
    BRISOLT_CLASS(cOtherRepresentation, cScriptedRepresentation);
};

class cScriptedMover : public cCameraMover {
    BRISOLT_CLASS(cScriptedMover, cCameraMover);

public:
    void Update(float timeStep) override
    {
        ++updates;
        // Records the step the manager passes, so tests can tell the 1/30 s start step from the
        // scheduler's tick length.
        lastTimeStep = timeStep;
    }
    void OnDeactivate() override { ++deactivations; }
    void OnActivate() override { ++activations; }

    // Takes the representation as its own, ready, at `position` looking down +z.
    cScriptedRepresentation* Hold(cScriptedRepresentation* representation, const float3& position)
    {
        // Marked member-owned, the state a test later reads back as RefCount() of -1 on the
        // working copy.
        representation->MarkMemberOwned();
        representation->CamPos = position;
        representation->TargetPos = position + float3{0.0f, 0.0f, 1.0f};
        representation->UpVector = {0.0f, 1.0f, 0.0f};
        // A non-zero Ready lets the manager take a working copy; tests clear it to reach the
        // not-ready path.
        representation->Ready = 1;
        m_representation = representation;
        return representation;
    }
    cScriptedRepresentation* Scripted() const { return static_cast<cScriptedRepresentation*>(m_representation); }

    int updates = 0;
    int activations = 0;
    int deactivations = 0;
    float lastTimeStep = 0.0f;
};

// A representation that sets the field of view to exactly 0 leaves the projection alone.
class cZeroFieldOfView : public cScriptedRepresentation {
    BRISOLT_CLASS(cZeroFieldOfView, cScriptedRepresentation);

public:
    void GetCameraParams(cCameraMover* mover, float3& position, float3& target, float3& up, float& fieldOfView,
                         float& letterBox) override
    {
        cScriptedRepresentation::GetCameraParams(mover, position, target, up, fieldOfView, letterBox);
        // Set after the base call, so the manager receives exactly 0 whatever FOV holds.
        fieldOfView = 0.0f;
    }
};

BRISOLT_REGISTER_CLASS(cScriptedRepresentation);
BRISOLT_REGISTER_CLASS(cOtherRepresentation);
BRISOLT_REGISTER_CLASS(cScriptedMover);
BRISOLT_REGISTER_CLASS(cZeroFieldOfView);

namespace {

// The scheduler's clock source; MakeScheduler resets it and RunTicks advances it.
uint64_t g_now = 0;
uint64_t TestClock()
{
    return g_now;
}

float3 Position(const c3DCamera& camera)
{
    // The camera position is column 3 of the view matrix, as in CameraMatrix.
    return Mat4x3Column(camera.ViewMatrix(), 3);
}

class CameraManagerTest : public testing::Test {
protected:
    // Finalizes the class hierarchy once for the suite, after the registrations above and before
    // any test creates or type-checks these classes.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // Ten units apart on x, so a blend weight w puts the camera at x = 1 + 10w.
        current.Hold(new cScriptedRepresentation, {1.0f, 2.0f, 3.0f});
        next.Hold(new cScriptedRepresentation, {11.0f, 2.0f, 3.0f});
        manager.Camera = &camera;
    }

    // A scheduler at 60 ticks a second on a clock the test moves.
    std::unique_ptr<cScheduler> MakeScheduler()
    {
        // Resetting the shared clock keeps each test's ticks independent of earlier tests.
        g_now = 1000;
        auto scheduler = std::make_unique<cScheduler>();
        scheduler->SetClockSource(&TestClock);
        scheduler->Init();
        return scheduler;
    }
    static void RunTicks(cScheduler& scheduler, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Advances the clock by 17 before each RunDueTicks; the scheduler runs whatever ticks
            // have come due by then.
            g_now += 17;
            scheduler.RunDueTicks();
        }
    }

    cScriptedMover current;
    cScriptedMover next;
    c3DCamera camera;
    cCameraManager manager;
};

TEST_F(CameraManagerTest, StartingTwiceRegistersOneCallAndRunsOneUpdateOfAThirtieth)
{
    auto scheduler = MakeScheduler();
    manager.SetCurrentMover(&current);
    manager.Start();
    // The second Start must do nothing: still one scheduled call and one immediate update with the
    // 1/30 s start step.
    manager.Start();
    EXPECT_TRUE(manager.IsActive());
    EXPECT_EQ(scheduler->CallsInUse(), 1);
    EXPECT_EQ(current.updates, 1);
    EXPECT_EQ(current.lastTimeStep, 1.0f / 30.0f);

    RunTicks(*scheduler, 4);
    // Only a lower bound is asserted for four clock steps, as the number of due ticks depends on
    // how steps of 17 meet the tick length; the step passed is then the tick length, no longer
    // 1/30.
    EXPECT_GE(current.updates, 3) << "the world's group runs the update on every tick";
    EXPECT_EQ(current.lastTimeStep, scheduler->TickLength());

    manager.NextMover = &next;
    // Stop with a next mover set must deactivate both movers and clear both references, not only
    // the current one.
    manager.Stop();
    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(manager.CurrentMover(), nullptr);
    EXPECT_EQ(manager.NextMover.Get(), nullptr);
    EXPECT_EQ(current.deactivations, 1);
    EXPECT_EQ(next.deactivations, 1);

    const int updates = current.updates;
    // A second Stop followed by more ticks checks both that stopping again does nothing and that
    // the scheduled call is gone.
    manager.Stop();
    RunTicks(*scheduler, 4);
    EXPECT_EQ(current.deactivations, 1) << "stopping a stopped manager does nothing";
    EXPECT_EQ(current.updates, updates) << "the call is cancelled";
    EXPECT_EQ(scheduler->CallsInUse(), 0) << "and its record freed";
}

TEST_F(CameraManagerTest, WithoutACurrentMoverAnUpdateOnlyStoresTheTimeStep)
{
    manager.ShakeLevel = 0.5f;
    manager.ShakeMode = cCameraManager::kShakeRise;
    for (int i = 0; i < 3; ++i) {
        // No current mover: each update returns after storing 0.25, so the shake state set above
        // stays as it is.
        manager.Update(0.25f);
    }
    EXPECT_EQ(manager.ShakeLevel, 0.5f);
    EXPECT_EQ(manager.ShakeMode, cCameraManager::kShakeRise);
    EXPECT_EQ(manager.LastTimeStep, 0.25f);
    EXPECT_EQ(manager.WorkingRepresentation(), nullptr);
    EXPECT_EQ(Position(camera).x, 0.0f) << "the camera is not touched";
}

TEST_F(CameraManagerTest, ShakeRisesPastItsMaximumThenDecaysToZero)
{
    manager.SetCurrentMover(&current);
    manager.ShakeMode = cCameraManager::kShakeRise;
    float rising = 0.0f;
    // Nineteen steps of 0.05 stay below ShakeMax in single precision, so the mode stays rising
    // after each.
    for (int i = 1; i < 20; ++i) {
        rising += 0.05f;
        manager.Update(1.0f / 60.0f);
        ASSERT_EQ(manager.ShakeLevel, rising) << "update " << i;
        ASSERT_EQ(manager.ShakeMode, cCameraManager::kShakeRise) << "update " << i;
    }
    // The 20th step gives 1.0000001f, just over 1: that update leaves the level at exactly 1 and
    // switches to decay.
    EXPECT_EQ(rising + 0.05f, 1.0000001f) << "single precision passes 1 on the 20th step";
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(manager.ShakeLevel, 1.0f);
    EXPECT_EQ(manager.ShakeMode, cCameraManager::kShakeDecay);

    manager.Update(1.0f / 60.0f);
    // Decay steps down by ShakeStep, 1 to 0.95; thirty more steps would pass below 0, and the
    // level is expected to stop at 0.
    EXPECT_FLOAT_EQ(manager.ShakeLevel, 0.95f);
    for (int i = 0; i < 30; ++i) {
        manager.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(manager.ShakeLevel, 0.0f) << "falls to 0 and stays";
}

TEST_F(CameraManagerTest, HeldShakeKeepsItsLevel)
{
    manager.SetCurrentMover(&current);
    manager.ShakeMode = cCameraManager::kShakeHold;
    manager.ShakeLevel = 0.7f;
    // Hold neither rises nor decays across updates.
    manager.Update(1.0f / 60.0f);
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(manager.ShakeLevel, 0.7f);
}

TEST_F(CameraManagerTest, CameraMatrixHasSideUpForwardRowsAndThePosition)
{
    current.Scripted()->TargetPos = {2.0f, 2.0f, 3.0f};
    manager.SetCurrentMover(&current);
    manager.Update(1.0f / 60.0f);
    // Worked case: position (1, 2, 3), target (2, 2, 3) and up +y give forward (1, 0, 0), up (0,
    // 1, 0), side (0, 0, -1), with the position in column 3.
    const mat4x3 expected{{{0, 0, -1, 1}, {0, 1, 0, 2}, {1, 0, 0, 3}}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(manager.CameraMatrix.m[r][c], expected.m[r][c], 1e-6f) << r << ", " << c;
            EXPECT_EQ(camera.ViewMatrix().m[r][c], manager.CameraMatrix.m[r][c]) << "applied to the camera";
        }
    }
}

TEST_F(CameraManagerTest, WorkingCopyIsMadeFromAReadyRepresentationAndFollowsIt)
{
    current.Scripted()->Ready = 0;
    manager.SetCurrentMover(&current);
    manager.Update(1.0f / 60.0f);
    // Ready 0: no copy is made and the camera's default matrix is applied again, so its position
    // stays at the origin.
    EXPECT_EQ(manager.WorkingRepresentation(), nullptr) << "not ready: no copy";
    EXPECT_EQ(Position(camera).x, 0.0f) << "the previous camera matrix is applied again";

    current.Scripted()->Ready = 1;
    manager.Update(1.0f / 60.0f);
    const cCameraRepresentation* working = manager.WorkingRepresentation();
    ASSERT_NE(working, nullptr);
    // The working copy is a separate object, not the mover's representation.
    EXPECT_NE(working, current.Representation());
    EXPECT_EQ(working->RefCount(), -1) << "member-owned";
    EXPECT_EQ(working->Ready, 1);
    EXPECT_EQ(Position(camera).x, 1.0f);

    current.Scripted()->CamPos.x = 4.0f;
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(manager.WorkingRepresentation(), working) << "a ready copy is kept";
    // Two InterpolateFrom calls after two ready updates: the copy follows its source once per
    // update, which is how x = 4 reaches the camera.
    EXPECT_EQ(static_cast<const cScriptedRepresentation*>(working)->interpolations, 2);
    EXPECT_EQ(Position(camera).x, 4.0f) << "it follows its source";
}

TEST_F(CameraManagerTest, MoverWithoutARepresentationIsTreatedAsNotReady)
{
    cScriptedMover empty;
    manager.SetCurrentMover(&current);
    manager.Update(1.0f / 60.0f);
    manager.SetCurrentMover(&empty);
    manager.NextMover = &next;
    // The empty mover has no representation: it is still updated, but the update stops before the
    // next mover is touched and the matrix from x = 1 is applied again.
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(empty.updates, 1);
    EXPECT_EQ(next.updates, 0) << "the update goes no further than the missing representation";
    EXPECT_EQ(Position(camera).x, 1.0f) << "the previous camera matrix is applied again";
}

TEST_F(CameraManagerTest, ARepresentationOfAnotherClassReplacesTheWorkingCopy)
{
    cScriptedMover other;
    other.Hold(new cOtherRepresentation, {0.0f, 5.0f, 0.0f});
    manager.SetCurrentMover(&current);
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(current.activations, 1);

    manager.SetCurrentMover(&other);
    EXPECT_EQ(current.deactivations, 1);
    EXPECT_EQ(other.activations, 1);
    // A representation of another class marks the working copy not ready; the following update
    // replaces it with a copy of cOtherRepresentation.
    EXPECT_EQ(manager.WorkingRepresentation()->Ready, 0) << "the next update takes a new copy";
    manager.Update(1.0f / 60.0f);
    ASSERT_NE(manager.WorkingRepresentation(), nullptr);
    EXPECT_EQ(manager.WorkingRepresentation()->GetClass(), cOtherRepresentation::Class());
    EXPECT_EQ(Position(camera).y, 5.0f);

    manager.SetCurrentMover(&other);
    EXPECT_EQ(other.activations, 1) << "setting the current mover again does nothing";
}

TEST_F(CameraManagerTest, BlendWeightMovesTheParametersTowardsTheNextMover)
{
    next.Scripted()->UpVector = {1.0f, 1.0f, 0.0f};
    next.Scripted()->TargetPos = {11.0f, 2.0f, 4.0f};
    struct Case {
        float weight;
        float x;
        const char* why;
    };
    // x = 1 + w(11 - 1): 1 at weight 0, 3.5 at a quarter, 11 the whole way.
    const Case cases[] = {
        {0.0f, 1.0f, "weight 0: the current mover alone"},
        {0.25f, 3.5f, "a quarter of the way"},
        {1.0f, 11.0f, "the whole way"},
    };
    manager.SetCurrentMover(&current);
    manager.NextMover = &next;
    int updates = 0;
    for (const Case& c : cases) {
        // Setting CurrentValue directly fixes the weight without running the interpolator.
        manager.BlendInterpolator.CurrentValue = c.weight;
        manager.Update(1.0f / 60.0f);
        ++updates;
        EXPECT_FLOAT_EQ(Position(camera).x, c.x) << c.why;
        EXPECT_EQ(next.updates, updates) << c.why << ": the next mover is updated";
        EXPECT_EQ(next.Scripted()->preparations, updates) << c.why << ": and prepared";
        // The next mover's up (1, 1, 0) differs from the current (0, 1, 0), yet the up row must
        // still come out with length 1.
        const float3 upRow{manager.CameraMatrix.m[1][0], manager.CameraMatrix.m[1][1], manager.CameraMatrix.m[1][2]};
        EXPECT_NEAR(Length(upRow), 1.0f, 1e-5f) << c.why;
    }
}

TEST_F(CameraManagerTest, FieldOfViewSetsTheHorizontalScaleAndKeepsTheAspect)
{
    struct Case {
        float fieldOfView;
        float horizontal;
        const char* why;
    };
    // π/2 in single precision; the horizontal scale expected is 1 / tan(fov / 2), so 90 degrees
    // gives 1.
    const float halfPi = 1.5707964f;
    const Case cases[] = {
        {halfPi, 1.0f, "90 degrees: scale 1"},
        {halfPi / 1.5f, 1.0f / std::tan(halfPi / 3.0f), "60 degrees"},
        {0.0f, 1.0f / std::tan(0.4f), "none given: the preset 0.8"},
    };
    manager.SetCurrentMover(&current);
    for (const Case& c : cases) {
        mat4x4 projection = kMat4x4Identity;
        // Scales 2 and 3 set a ratio of 1.5 the manager must keep: the vertical scale is expected
        // at 1.5 times the new horizontal one.
        projection.m[0][0] = 2.0f;
        projection.m[1][1] = 3.0f;
        camera.SetProjectionMatrix(projection);
        current.Scripted()->FOV = c.fieldOfView;
        manager.Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(camera.Projection().m[0][0], c.horizontal) << c.why;
        EXPECT_FLOAT_EQ(camera.Projection().m[1][1], 1.5f * c.horizontal) << c.why << ": the aspect is kept";
        // Checks that the camera's combined matrix was recomputed with the new projection in the
        // same update.
        EXPECT_FLOAT_EQ(camera.ViewProjection().m[0][0], camera.Projection().m[0][0] * camera.ViewMatrix().m[0][0])
            << c.why << ": the view update picks the projection up";
    }
}

TEST_F(CameraManagerTest, FieldOfViewOfZeroLeavesTheProjectionAlone)
{
    cScriptedMover zero;
    zero.Hold(new cZeroFieldOfView, {0.0f, 0.0f, 0.0f});
    manager.SetCurrentMover(&zero);
    mat4x4 projection = kMat4x4Identity;
    projection.m[0][0] = 2.0f;
    projection.m[1][1] = 3.0f;
    camera.SetProjectionMatrix(projection);
    manager.Update(1.0f / 60.0f);
    // Exactly 0 from the representation leaves both scales as set, unlike FOV 0 on the scripted
    // class, which falls back to the preset.
    EXPECT_EQ(camera.Projection().m[0][0], 2.0f);
    EXPECT_EQ(camera.Projection().m[1][1], 3.0f);
}

TEST_F(CameraManagerTest, LetterBoxFollowsTheRepresentationUnlessTheCameraLockedIt)
{
    current.Scripted()->LetterBoxPercent = 0.3f;
    manager.SetCurrentMover(&current);
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(camera.LetterBox(), 0.3f);

    // Locked: the later letter-box of 0.6 must not be written.
    camera.SetLetterBoxLock(true);
    current.Scripted()->LetterBoxPercent = 0.6f;
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(camera.LetterBox(), 0.3f) << "locked: the camera keeps its letter-box";
}

TEST_F(CameraManagerTest, MovementIsTheStepBetweenTheLastTwoAppliedPositions)
{
    manager.SetCurrentMover(&current);
    manager.Update(1.0f / 60.0f);
    manager.Update(1.0f / 60.0f);
    // The first update moves from the origin to (1, 2, 3); this asserts that step counts as no
    // movement.
    EXPECT_EQ(manager.Movement.x, 0.0f) << "no movement while the last position was the origin";
    current.Scripted()->CamPos = {1.0f, 2.0f, 7.0f};
    manager.Update(1.0f / 60.0f);
    manager.Update(1.0f / 60.0f);
    // After two updates at z = 7, Movement.z is 4, the step from 3 to 7, and LastPosition is the
    // new position.
    EXPECT_EQ(manager.Movement.z, 4.0f);
    EXPECT_EQ(manager.LastPosition.z, 7.0f);
}

TEST_F(CameraManagerTest, BlendWindowRisesLinearlyThenPromotesTheNextMover)
{
    auto scheduler = MakeScheduler();
    cCamParamInterpolator& blend = manager.BlendInterpolator;
    blend.WindowLength = 1.0f;
    blend.ToValue = 1.0f;
    // The interpolator gets its own call on group 2; the manager is not started, and blend.Update
    // is also driven by hand below.
    ASSERT_TRUE(scheduler->AddPeriodic(2, 0, 1, &blend, &cCamParamInterpolator::Update));
    manager.SetCurrentMover(&current);
    manager.NextMover = &next;

    const float step = 1.0f / 30.0f;
    int steps = 0;
    while (manager.NextMover.Get() != nullptr && steps < 40) {
        // After the n-th call CurrentValue is (n - 1)/30, one step behind the time summed.
        blend.Update(step);
        if (manager.NextMover.Get() != nullptr) {
            EXPECT_NEAR(blend.CurrentValue, steps * step, 1e-5f) << "step " << steps;
        }
        ++steps;
    }
    // The 30th call, whose sum reaches the window length 1, makes the next mover current, clears
    // NextMover and resets the weight to 0.
    EXPECT_EQ(steps, 30) << "the step whose sum reaches 1 finishes the blend";
    EXPECT_EQ(manager.CurrentMover(), &next);
    EXPECT_EQ(manager.NextMover.Get(), nullptr);
    EXPECT_EQ(blend.CurrentValue, 0.0f);
    // Ticks afterwards show the interpolator removed its own scheduled call; the old current mover
    // was deactivated once by the switch.
    RunTicks(*scheduler, 2);
    EXPECT_EQ(scheduler->CallsInUse(), 0) << "the blend cancels its own call";
    EXPECT_EQ(current.deactivations, 1);
}

TEST_F(CameraManagerTest, LatestManagerIsTheCurrentOne)
{
    // The fixture's manager was the latest made.
    EXPECT_EQ(cCameraManager::Current(), &manager);
    {
        cCameraManager later;
        EXPECT_EQ(cCameraManager::Current(), &later);
    }
    // Destroying the later manager leaves no current manager, not the fixture's one.
    EXPECT_EQ(cCameraManager::Current(), nullptr);
}

TEST_F(CameraManagerTest, ManagerAndBlendInterpolatorRoundTripThroughBothFileForms)
{
    for (const cClassRecord* record : {cCameraManager::Class(), cCamParamInterpolator::Class()}) {
        // Created from class records and held by one reference for the round trip, released
        // afterwards.
        cObject* object = cClassRecord::CreateInstance(record, 0);
        ASSERT_NE(object, nullptr) << record->Name();
        object->AddRef();
        ExpectRoundTrip(object);
        object->Release();
    }
}

}  // namespace
