/*
 * Drives a scene through NxTestWorld to check that resting islands leave the Bullet world and come
 * back when touched, changed, released or queried. Each test starts with a row of separate boxes
 * and a two-box stack. Most tests call settle first, because they assume every fixture box is
 * already parked. Rays, triggers and force fields are then checked against the parked actors.
 */
#include "host/physx/nx_scene_world.h"
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Boxes of half size 0.5 m resting on the ground in a row along X, 3 m apart, and a pair of
// boxes stacked at z = 10 (one island).
class NxParkedBodiesTest : public ::testing::Test {
protected:
    // Boxes 1 m wide placed 3 m apart leave 2 m gaps, so each row box is its own island; the two
    // stacked boxes touch and form one island.
    NxParkedBodiesTest()
    {
        ground = world.ground();
        for (int i = 0; i < 4; ++i) {
            row.push_back(box({3.0f * float(i), 0.5f, 0.0f}));
        }
        stack = {box({0.0f, 0.5f, 10.0f}), box({0.0f, 1.5f, 10.0f})};
    }

    // Kinematic boxes get an explicit mass of 1; the others get their mass from the density.
    NxActor* box(NxVec3 position, bool kinematic = false)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = {0.5f, 0.5f, 0.5f};
        NxBodyDesc body;
        if (kinematic) {
            body.flags |= NX_BF_KINEMATIC;
            body.mass = 1.0f;
        }
        NxActorDesc desc;
        desc.shapes = {&shape};
        desc.body = &body;
        desc.density = 1.0f;
        desc.globalPose.t = position;
        return world.scene->createActor(desc);
    }

    // Restores a box between cases; zeroing the velocities lets it rest, and so park again, soon
    // after.
    static void place(NxActor& actor, NxVec3 position)
    {
        actor.setGlobalPose(NxTranslation(position.x, position.y, position.z));
        actor.setLinearVelocity({});
        actor.setAngularVelocity({});
    }

    // Steps until every box rests (at most 20 s).
    void settle()
    {
        // 1200 steps make the 20 s of the comment, which means 60 steps a second.
        for (int i = 0; i < 1200 && !allParked(); ++i) {
            world.step();
        }
        ASSERT_TRUE(allParked());
    }

    // Only the fixture boxes count; the ground and any actors a test adds are ignored.
    bool allParked() const
    {
        for (const NxActor* actor : row) {
            if (!actor->isParked()) {
                return false;
            }
        }
        return stack[0]->isParked() && stack[1]->isParked();
    }

    NxSceneWorld& bullet() { return world.scene->world(); }

    NxTestWorld world;
    NxActor* ground;
    std::vector<NxActor*> row;
    std::vector<NxActor*> stack;
};

TEST_F(NxParkedBodiesTest, RestingIslandsLeaveTheWorldWithTheirPairsAndManifolds)
{
    settle();
    // Every box is parked, so the world holds only the static ground and has no pairs or
    // manifolds.
    EXPECT_EQ(bullet().world.getNumCollisionObjects(), 1) << "only the ground stays";
    EXPECT_EQ(bullet().world.getPairCache()->getNumOverlappingPairs(), 0);
    EXPECT_EQ(bullet().dispatcher.getNumManifolds(), 0);
    EXPECT_TRUE(bullet().parked.inWorld().empty()) << "no per-step walk meets a parked actor";
    for (const NxActor* actor : row) {
        EXPECT_TRUE(actor->isSleeping());
        EXPECT_NEAR(actor->getGlobalPosition().y, 0.5f, 0.02f);
        EXPECT_EQ(actor->getLinearVelocity(), NxVec3());
    }

    // Waking the top box alone must also bring back the box under it, its island partner.
    stack[1]->wakeUp();
    EXPECT_FALSE(stack[0]->isParked()) << "an island comes back whole";
    EXPECT_FALSE(stack[1]->isParked());
    EXPECT_TRUE(row[0]->isParked());
    world.step(300);
    EXPECT_TRUE(stack[0]->isParked() && stack[1]->isParked()) << "and leaves again once asleep";
    EXPECT_NEAR(stack[1]->getGlobalPosition().y, 1.5f, 0.05f) << "the stack still stands";
}

TEST_F(NxParkedBodiesTest, ACallThatWakesOrChangesAParkedActorBringsItBackAndItMoves)
{
    struct Case {
        const char* call;
        bool onStackTop;   // else on a box of the row
        bool moves;
        std::function<void(NxActor&)> make;
    };
    // Each case acts on row[1], or on stack[1] through stack[0], and says whether the box moves
    // within 30 steps.
    const Case cases[] = {
        {"setLinearVelocity", false, true, [](NxActor& a) { a.setLinearVelocity({2.0f, 0.0f, 0.0f}); }},
        {"setAngularVelocity", false, true, [](NxActor& a) { a.setAngularVelocity({0.0f, 3.0f, 0.0f}); }},
        {"addForce", false, true, [](NxActor& a) { a.addForce({0.0f, 5.0f, 0.0f}, NX_VELOCITY_CHANGE); }},
        {"addTorque", false, true, [](NxActor& a) { a.addTorque({0.0f, 3.0f, 0.0f}, NX_VELOCITY_CHANGE); }},
        {"addForce without waking: a sleeping body drops it", false, false,
         [](NxActor& a) { a.addForce({0.0f, 5.0f, 0.0f}, NX_VELOCITY_CHANGE, false); }},
        {"setGlobalPosition", false, true, [](NxActor& a) { a.setGlobalPosition(a.getGlobalPosition() + NxVec3(0.0f, 2.0f, 0.0f)); }},
        {"setLinearVelocity of the box under it", true, true, [this](NxActor&) { stack[0]->setLinearVelocity({3.0f, 0.0f, 0.0f}); }},
    };
    settle();
    for (const Case& c : cases) {
        NxActor& actor = c.onStackTop ? *stack[1] : *row[1];
        c.make(actor);
        const NxMat34 before = actor.getGlobalPose();
        world.step(30);
        const NxMat34 after = actor.getGlobalPose();
        // Counts as moved if the box is displaced more than 1 cm or if m[0][0] changes, which any
        // turn about Y does.
        const bool moved = (after.t - before.t).magnitude() > 0.01f || std::fabs(after.M.m[0][0] - before.M.m[0][0]) > 1e-3f;
        EXPECT_EQ(moved, c.moves) << c.call;

        // Putting the boxes back and settling again makes the next case start from parked boxes.
        place(*row[1], {3.0f, 0.5f, 0.0f});
        place(*stack[0], {0.0f, 0.5f, 10.0f});
        place(*stack[1], {0.0f, 1.5f, 10.0f});
        settle();
    }
}

TEST_F(NxParkedBodiesTest, AnAwakeBodyPushesAParkedOneAsIfItHadStayed)
{
    settle();
    // The ball starts 3 m before row[0] and moves toward it at 8 m/s; row[3], at x 9, is out of
    // its reach in 30 steps.
    NxActor* ball = world.sphere({-3.0f, 0.5f, 0.0f}, 0.5f);
    ball->setLinearVelocity({8.0f, 0.0f, 0.0f});
    world.step(30);
    EXPECT_GT(row[0]->getGlobalPosition().x, 0.3f) << "the ball shoves the first box";
    EXPECT_LT(ball->getGlobalPosition().x, row[0]->getGlobalPosition().x);
    EXPECT_TRUE(row[3]->isParked()) << "boxes out of reach stay parked";

    NxActor* blade = box({10.0f, 0.5f, -3.0f}, true);
    // The kinematic blade moves 0.1 m in z each step, from z -3 to 0, onto row[3] at x 9.
    for (int i = 1; i <= 30; ++i) {
        blade->moveGlobalPose(NxTranslation(9.0f, 0.5f, -3.0f + 0.1f * float(i)));
        world.step();
    }
    EXPECT_GT(row[3]->getGlobalPosition().z, 0.3f) << "a kinematic body shoves a parked one";
}

struct AnyShape final : NxRayFilter {
    bool accepts(const NxShape&) const override { return true; }
};

// A level's prop created resting: put to sleep, it leaves the world at once and stays where it
// was put, until a falling ball meets it, lands on it and wakes it.
TEST_F(NxParkedBodiesTest, AnActorPutToSleepLeavesTheWorldAtOnceUntilSomethingMeetsIt)
{
    NxActor* resting = box({20.0f, 3.0f, 0.0f});
    resting->putToSleep();
    EXPECT_TRUE(resting->isParked());
    EXPECT_TRUE(resting->isSleeping());
    world.step(60);
    EXPECT_TRUE(resting->isParked());
    // Exactly 3.0: a parked box is never integrated, so gravity does not move it at all.
    EXPECT_EQ(resting->getGlobalPosition().y, 3.0f);

    // The ball falls from 2 m above the box onto it, which brings the box back.
    NxActor* ball = world.sphere({20.0f, 5.0f, 0.0f});
    world.step(40);
    EXPECT_FALSE(resting->isParked());
    EXPECT_GT(ball->getGlobalPosition().y - resting->getGlobalPosition().y, 0.95f) << "the ball lies on the box";
    world.step(180);
    EXPECT_NEAR(resting->getGlobalPosition().y, 0.5f, 0.05f) << "which, woken, has fallen";
}

TEST_F(NxParkedBodiesTest, RaysMeetParkedActors)
{
    settle();
    NxRayHit hit;
    ASSERT_TRUE(bullet().castRay({6.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, AnyShape(), hit));
    EXPECT_EQ(hit.shape, row[2]->getShapes()[0]);
    // The ray starts at y 10 and the box top is at y 1, so the hit is 9 m away.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    ASSERT_TRUE(bullet().castRay({-5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, 20.0f, AnyShape(), hit));
    EXPECT_EQ(hit.shape, row[0]->getShapes()[0]) << "the nearest parked actor along the ray";

    // Releasing a parked actor must remove its leaf from the tree of parked bodies.
    world.scene->releaseActor(*row[2]);
    ASSERT_TRUE(bullet().castRay({6.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, AnyShape(), hit));
    EXPECT_EQ(hit.shape, ground->getShapes()[0]) << "a released parked actor is gone";
    // Stepping after the release checks that no step touches the released actor.
    world.step(10);
}

TEST_F(NxParkedBodiesTest, AnActorReleasedWhileParkedLeavesTheRestOfItsIslandWhole)
{
    // A third box makes a three-box island, so releasing the middle one leaves two members.
    NxActor* top = box({0.0f, 2.5f, 10.0f});
    settle();
    for (int i = 0; i < 600 && !top->isParked(); ++i) {
        world.step();
    }
    ASSERT_TRUE(top->isParked());

    world.scene->releaseActor(*stack[1]);
    top->wakeUp();
    EXPECT_FALSE(stack[0]->isParked()) << "the island comes back without the released middle box";
    EXPECT_FALSE(top->isParked());
    // stack[0] was created before top, so it comes first.
    EXPECT_EQ(bullet().parked.inWorld(), (std::vector<NxActor*>{stack[0], top})) << "in creation order";
    EXPECT_TRUE(row[0]->isParked());
    world.step(300);
    // With the middle box gone, the top box has 1 m to fall onto stack[0].
    EXPECT_LT(top->getGlobalPosition().y, 2.0f) << "the top box, woken, has fallen";
}

TEST_F(NxParkedBodiesTest, PropsPutToSleepInARowAreFoundWhereTheyRest)
{
    // A level's props: each put to sleep next to the one before.
    std::vector<NxActor*> props;
    for (int i = 0; i < 300; ++i) {
        // Thirty boxes to a row, each 1.5 m from the last, in 10 rows 1.5 m apart; each is parked
        // alone as it is created.
        props.push_back(box({float(i % 30) * 1.5f - 20.0f, 0.5f, 20.0f + float(i / 30) * 1.5f}));
        props.back()->putToSleep();
    }
    const auto all = btDbvtVolume::FromMM(btVector3(-30.0f, -1.0f, 10.0f), btVector3(30.0f, 2.0f, 40.0f));
    // All 300 lie inside the box, and overlapping returns them in creation order.
    EXPECT_EQ(bullet().parked.overlapping(all), props);
    NxRayHit hit;
    // The ray runs along row 7 (z 30.5) from x -25, so it first hits the row's first box, index
    // 210.
    ASSERT_TRUE(bullet().castRay({-25.0f, 0.5f, 20.0f + 1.5f * 7}, {1.0f, 0.0f, 0.0f}, 60.0f, AnyShape(), hit));
    EXPECT_EQ(hit.shape, props[7 * 30]->getShapes()[0]);

    // Releasing every other box unlinks leaves throughout the tree.
    for (size_t i = 0; i < props.size(); i += 2) {
        world.scene->releaseActor(*props[i]);
    }
    std::vector<NxActor*> kept;
    for (size_t i = 1; i < props.size(); i += 2) {
        kept.push_back(props[i]);
    }
    EXPECT_EQ(bullet().parked.overlapping(all), kept);
    world.step(60);
    for (const NxActor* prop : kept) {
        EXPECT_TRUE(prop->isParked());
        // Exactly 0.5: the kept boxes were never simulated.
        EXPECT_EQ(prop->getGlobalPosition().y, 0.5f);
    }
}

struct TriggerCount final : NxUserTriggerReport {
    // Counts the reports by status, so each kind of event can be checked on its own.
    void onTrigger(NxShape&, NxShape&, NxTriggerFlag status) override { ++count[status]; }
    std::map<NxU32, int> count;
};

TEST_F(NxParkedBodiesTest, AParkedActorInsideATriggerStaysInside)
{
    TriggerCount report;
    world.scene->setUserTriggerReport(&report);
    NxBoxShapeDesc zone;
    // The zone has half size 2 and is centred on row[2], at x 6, so it holds that box alone.
    zone.dimensions = {2.0f, 2.0f, 2.0f};
    zone.shapeFlags |= NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY;
    NxActorDesc desc;
    desc.shapes = {&zone};
    desc.globalPose.t = {6.0f, 0.0f, 0.0f};
    ASSERT_NE(world.scene->createActor(desc), nullptr);
    settle();
    EXPECT_EQ(report.count[NX_TRIGGER_ON_ENTER], 1);
    report.count.clear();
    world.step(60);
    EXPECT_EQ(report.count[NX_TRIGGER_ON_LEAVE], 0);
    // Sixty steps give 60 stay reports, so the parked box stays reported every step.
    EXPECT_EQ(report.count[NX_TRIGGER_ON_STAY], 60) << "it is still reported inside each step";

    row[2]->setGlobalPosition({20.0f, 0.5f, 0.0f});
    world.step();
    EXPECT_EQ(report.count[NX_TRIGGER_ON_LEAVE], 1) << "leaving when moved out";

    // The second zone is centred on row[3], at x 9, which is already parked when the zone is made.
    desc.globalPose.t = {9.0f, 0.0f, 0.0f};
    ASSERT_NE(world.scene->createActor(desc), nullptr);
    report.count.clear();
    world.step();
    EXPECT_EQ(report.count[NX_TRIGGER_ON_ENTER], 1) << "a trigger made around a parked actor finds it inside";
}

TEST_F(NxParkedBodiesTest, AForceFieldPushesTheParkedActorsItHolds)
{
    settle();
    NxForceFieldLinearKernelDesc kernelDesc;
    // A constant upward acceleration is applied to the bodies the field holds.
    kernelDesc.constant = {0.0f, 20.0f, 0.0f};
    NxForceFieldLinearKernel* kernel = world.scene->createForceFieldLinearKernel(kernelDesc);
    NxSphereForceFieldShapeDesc include;
    include.radius = 1.0f;
    NxForceFieldDesc desc;
    // The sphere of radius 1 is centred on row[1], so row[0] and row[2], each 3 m away, lie
    // outside it.
    desc.pose.t = {3.0f, 0.5f, 0.0f};
    desc.kernel = kernel;
    desc.rigidBodyType = NX_FF_TYPE_GRAVITATIONAL;
    desc.includeGroupShapes.push_back(&include);
    ASSERT_NE(world.scene->createForceField(desc), nullptr);
    world.step(10);
    EXPECT_GT(row[1]->getGlobalPosition().y, 0.6f) << "lifted";
    EXPECT_TRUE(row[0]->isParked() && row[2]->isParked()) << "the field holds no other box";
}

}  // namespace
