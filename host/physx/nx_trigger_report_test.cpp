/*
 * Tests trigger reports end to end. The fixture builds a kinematic sphere trigger of radius 1 at
 * the origin with the enter and leave flags and installs a recording report on the scene. Each
 * test then moves other actors through the trigger and compares the recorded sequence of statuses.
 * Because the trigger disables collision, crossing it must not change the other actor's motion.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TriggerNotice {
    NxShape* trigger;
    NxShape* other;
    NxU32 status;
};

class RecordingTriggerReport : public NxUserTriggerReport {
public:
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) override
    {
        // Keeps the shape addresses so a test can compare them with the shapes it created, and
        // stores the status as a plain number.
        notices.push_back({&triggerShape, &otherShape, NxU32(status)});
    }
    std::vector<TriggerNotice> notices;
};

class NxTriggerReportTest : public ::testing::Test {
protected:
    NxTriggerReportTest() : world({0.0f, 0.0f, 0.0f})
    {
        world.scene->setUserTriggerReport(&report);
        NxSphereShapeDesc sphere;
        sphere.radius = 1.0f;
        // Stay is left off so StayIsReportedOnlyWithItsFlag can switch it on later; disabling
        // collision keeps the trigger from pushing the actors it reports.
        sphere.shapeFlags |= NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_SF_DISABLE_COLLISION;
        NxBodyDesc body;
        // Kinematic, so forces do not move the trigger while actors pass through it.
        body.flags |= NX_BF_KINEMATIC;
        body.mass = 1.0f;
        NxActorDesc desc;
        desc.shapes = {&sphere};
        desc.body = &body;
        trigger = world.scene->createActor(desc)->getShapes()[0]->isSphere();
    }

    std::vector<NxU32> statuses() const
    {
        std::vector<NxU32> result;
        for (const TriggerNotice& notice : report.notices) {
            result.push_back(notice.status);
        }
        return result;
    }

    NxTestWorld world;
    RecordingTriggerReport report;
    NxSphereShape* trigger;
};

TEST_F(NxTriggerReportTest, PassingThroughEntersOnceAndLeavesOnce)
{
    // Overlap begins when the centres are closer than 1 + 0.25 = 1.25. The ball starts at x = -3
    // and moves at 6 along x, and the test expects one enter and one leave within the 60 steps.
    NxActor* ball = world.sphere({-3.0f, 0.0f, 0.0f}, 0.25f);
    ball->setLinearVelocity({6.0f, 0.0f, 0.0f});
    world.step(60);
    EXPECT_EQ(statuses(), (std::vector<NxU32>{NX_TRIGGER_ON_ENTER, NX_TRIGGER_ON_LEAVE}));
    ASSERT_EQ(report.notices.size(), 2u);
    EXPECT_EQ(report.notices[0].trigger, trigger);
    EXPECT_EQ(report.notices[0].other, ball->getShapes()[0]);
    EXPECT_NEAR(ball->getLinearVelocity().x, 6.0f, 1e-4f) << "a trigger never collides";
}

TEST_F(NxTriggerReportTest, StayIsReportedOnlyWithItsFlag)
{
    world.sphere({0.0f, 0.0f, 0.0f}, 0.25f);
    // The ball starts inside, so the first step reports one enter and the next two report nothing,
    // since stay is not flagged yet.
    world.step(3);
    EXPECT_EQ(statuses(), (std::vector<NxU32>{NX_TRIGGER_ON_ENTER}));
    trigger->setFlag(NX_TRIGGER_ON_STAY, true);
    report.notices.clear();
    // With the flag on, each of these three steps reports one stay and no new enter, since the
    // ball never left.
    world.step(3);
    EXPECT_EQ(statuses(), (std::vector<NxU32>(3, NX_TRIGGER_ON_STAY)));
}

TEST_F(NxTriggerReportTest, SphereGrownAtRunTimeReachesAnActor)
{
    // A gap of 2.5 exceeds 1 + 0.25, so nothing overlaps. Growing the radius to 3 raises the limit
    // to 3.25, and shrinking it back produces the leave.
    world.sphere({2.5f, 0.0f, 0.0f}, 0.25f);
    world.step(2);
    EXPECT_TRUE(report.notices.empty());
    trigger->setRadius(3.0f);
    world.step(2);
    EXPECT_EQ(statuses(), (std::vector<NxU32>{NX_TRIGGER_ON_ENTER}));
    trigger->setRadius(1.0f);
    world.step();
    EXPECT_EQ(statuses(), (std::vector<NxU32>{NX_TRIGGER_ON_ENTER, NX_TRIGGER_ON_LEAVE}));
}

TEST_F(NxTriggerReportTest, AnActorEntersWithItsFirstShapeAndLeavesWithItsLast)
{
    NxSphereShapeDesc near;
    near.radius = 0.25f;
    NxSphereShapeDesc far;
    far.radius = 0.25f;
    far.localPose.t = {1.0f, 0.0f, 0.0f};
    NxBodyDesc body;
    NxActorDesc desc;
    // This order puts far first, so getShapes()[0] is the far sphere.
    desc.shapes = {&far, &near};
    desc.body = &body;
    desc.density = 1.0f;
    desc.globalPose.t = {-2.0f, 0.0f, 0.0f};   // far shape at -1: touching; near shape at -2: outside
    NxActor* pair = world.scene->createActor(desc);
    world.step();
    ASSERT_EQ(report.notices.size(), 1u);
    EXPECT_EQ(report.notices[0].other, pair->getShapes()[0]) << "the first overlapping shape in the actor's order";

    pair->setGlobalPosition({-1.0f, 0.0f, 0.0f});   // both inside: no new enter
    world.step();
    pair->setGlobalPosition({1.0f, 0.0f, 0.0f});   // far shape at 2 outside, near shape at 1 still touching
    world.step();
    // The near shape still overlaps at x = 1, so the actor has not left and no leave is reported
    // yet.
    EXPECT_EQ(report.notices.size(), 1u);
    pair->setGlobalPosition({5.0f, 0.0f, 0.0f});
    world.step();
    EXPECT_EQ(statuses(), (std::vector<NxU32>{NX_TRIGGER_ON_ENTER, NX_TRIGGER_ON_LEAVE}));
}

TEST_F(NxTriggerReportTest, StaticActorsOtherTriggersAndWheelsNeverReport)
{
    // None of these may report: a sphere created with false (the test name calls it static), a
    // second sphere that is itself a trigger, and an actor whose only shape is a wheel.
    world.sphere({0.5f, 0.0f, 0.0f}, 0.25f, false);
    world.sphere({-0.5f, 0.0f, 0.0f}, 0.25f, true, kNxDefaultShapeFlags | NX_TRIGGER_ON_ENTER);
    NxWheelShapeDesc wheel;
    wheel.radius = 0.3f;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes = {&wheel};
    desc.body = &body;
    desc.density = 1.0e5f;
    world.scene->createActor(desc);
    world.step(3);
    EXPECT_TRUE(report.notices.empty());
}

}  // namespace
