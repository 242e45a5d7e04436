/*
 * Tests the scene's contact reports through a recording NxUserContactReport that stores, per
 * notice, the actors, deleted flags, events, summed normal force, point count and last shape pair
 * walked in the stream. One test follows a ball falling, resting, lifted and falling again; one
 * releases an actor from inside the callback; one checks that a parked resting pair keeps
 * reporting touch and starts no new touch when woken.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Notice {
    NxActor* actors[2];
    bool deleted[2];
    NxU32 events;
    NxVec3 force;
    int points;
    NxShape* shapes[2];
};

class RecordingContactReport : public NxUserContactReport {
public:
    void onContactNotify(NxContactPair& pair, NxU32 events) override
    {
        // points starts at 0 and shapes are filled while the stream is walked.
        Notice notice{{pair.actors[0], pair.actors[1]}, {pair.isDeletedActor[0], pair.isDeletedActor[1]}, events, pair.sumNormalForce, 0, {}};
        NxContactStreamIterator it(pair.stream);
        // Walks every level, so shapes end up as the last shape pair in the stream.
        while (it.goNextPair()) {
            notice.shapes[0] = it.getShape(0);
            notice.shapes[1] = it.getShape(1);
            while (it.goNextPatch()) {
                while (it.goNextPoint()) {
                    ++notice.points;
                }
            }
        }
        notices.push_back(notice);
        // The optional hook runs after the notice is recorded, so it can act on the live pair.
        if (onNotice) {
            onNotice(pair);
        }
    }
    std::vector<Notice> notices;
    std::function<void(NxContactPair&)> onNotice;
};

// kQuiet has no flags with either other group.
enum : NxActorGroup { kGround = 1, kBall = 2, kQuiet = 3 };

TEST(NxContactReport, EventsOverApproachTouchAndSeparation)
{
    NxTestWorld world;
    RecordingContactReport report;
    world.scene->setUserContactReport(&report);
    // Only the ground-ball group pair asks for notices.
    world.scene->setActorGroupPairFlags(kGround, kBall, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH | NX_NOTIFY_FORCES);
    NxActor* ground = world.ground();
    ground->setGroup(kGround);
    NxActor* ball = world.sphere({0.0f, 1.5f, 0.0f}, 0.5f);
    ball->setGroup(kBall);
    NxActor* quiet = world.sphere({4.0f, 0.5f, 0.0f}, 0.5f);
    quiet->setGroup(kQuiet);

    std::vector<NxU32> events;
    for (int i = 0; i < 60; ++i) {
        report.notices.clear();
        world.step();
        // Records the first notice's events for each step, or 0 when nothing was reported.
        events.push_back(report.notices.empty() ? 0 : report.notices[0].events);
        for (const Notice& notice : report.notices) {
            // The ball is created after the ground, so it is always actor 1.
            EXPECT_EQ(notice.actors[1], ball) << "the quiet pair's groups ask for nothing";
        }
    }
    size_t first = 0;
    while (first < events.size() && events[first] == 0) {
        ++first;
    }
    // The ball starts with a 0.5 gap to the ground, so several silent steps pass before it lands.
    ASSERT_GT(first, 5u) << "no report while the ball falls";
    ASSERT_LT(first, events.size());
    EXPECT_EQ(events[first], NxU32(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH)) << "start of touch comes with touch";
    for (size_t i = first + 1; i < events.size(); ++i) {
        EXPECT_EQ(events[i], NxU32(NX_NOTIFY_ON_TOUCH)) << "step " << i;
    }

    // The last step's notice, with the ball at rest.
    const Notice& resting = report.notices.at(0);
    EXPECT_EQ(resting.actors[0], ground) << "the older actor comes first";
    EXPECT_EQ(resting.shapes[0], ground->getShapes()[0]);
    EXPECT_EQ(resting.shapes[1], ball->getShapes()[0]);
    EXPECT_GT(resting.points, 0);
    // The force pushes actor 0, the ground, away from the ball, so it points down and its negated
    // y should be near the ball's weight, within 15%.
    EXPECT_NEAR(-resting.force.y, ball->getMass() * 9.8f, ball->getMass() * 9.8f * 0.15f) << "the ball's weight pushes the ground down";

    // Lifted to y 3, the ball's bottom is 2.5 above the ground.
    ball->setGlobalPosition({0.0f, 3.0f, 0.0f});
    report.notices.clear();
    world.step(5);
    EXPECT_TRUE(report.notices.empty()) << "nothing after separation";
    world.step(60);
    ASSERT_FALSE(report.notices.empty());
    bool restarted = false;
    for (const Notice& notice : report.notices) {
        restarted |= (notice.events & NX_NOTIFY_ON_START_TOUCH) != 0;
    }
    EXPECT_TRUE(restarted) << "touching again starts a new touch";
}

TEST(NxContactReport, ActorReleasedInsideTheReportIsMarkedDeletedInLaterPairs)
{
    NxTestWorld world;
    RecordingContactReport report;
    world.scene->setUserContactReport(&report);
    world.scene->setActorGroupPairFlags(kGround, kBall, NX_NOTIFY_ON_TOUCH);
    NxActor* ground = world.ground();
    ground->setGroup(kGround);
    // Both balls rest on the ground and are created after it, so each is actor 1 in its pair with
    // the ground, first before second.
    NxActor* first = world.sphere({0.0f, 0.5f, 0.0f});
    NxActor* second = world.sphere({3.0f, 0.5f, 0.0f});
    first->setGroup(kBall);
    second->setGroup(kBall);
    world.step(10);

    report.notices.clear();
    // During first's notice, second is released, so its pair is delivered later in the same step.
    report.onNotice = [&](NxContactPair& pair) {
        if (pair.actors[1] == first) {
            world.scene->releaseActor(*second);
            pair.actors[1]->setLinearVelocity({0.0f, 1.0f, 0.0f});   // callbacks may change actors
        }
    };
    world.step();
    // The released actor's pair is still delivered, marked deleted with a null actor.
    ASSERT_EQ(report.notices.size(), 2u);
    EXPECT_FALSE(report.notices[0].deleted[1]);
    EXPECT_TRUE(report.notices[1].deleted[1]);
    EXPECT_EQ(report.notices[1].actors[1], nullptr);
    // Only the ground and first remain.
    EXPECT_EQ(world.scene->getNbActors(), 2u);
}

TEST(NxContactReport, ARestingPairReportsTouchWhileParkedAndStartsNoNewTouchWhenWoken)
{
    NxTestWorld world;
    RecordingContactReport report;
    world.scene->setUserContactReport(&report);
    world.scene->setActorGroupPairFlags(kGround, kBall, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH | NX_NOTIFY_FORCES);
    NxActor* ground = world.ground();
    ground->setGroup(kGround);
    NxActor* ball = world.sphere({0.0f, 0.5f, 0.0f}, 0.5f);
    ball->setGroup(kBall);
    // Steps up to 1200 times until the ball rests enough to park.
    for (int i = 0; i < 1200 && !ball->isParked(); ++i) {
        world.step();
    }
    ASSERT_TRUE(ball->isParked());

    for (int i = 0; i < 3; ++i) {
        report.notices.clear();
        world.step();
        ASSERT_EQ(report.notices.size(), 1u) << "parked, the pair is still touching";
        EXPECT_EQ(report.notices[0].events, NxU32(NX_NOTIFY_ON_TOUCH));
        EXPECT_EQ(report.notices[0].shapes[1], ball->getShapes()[0]);
        // While parked, the force stays the value from its last resting step.
        EXPECT_NEAR(-report.notices[0].force.y, ball->getMass() * 9.8f, ball->getMass() * 9.8f * 0.15f) << "as it last rested";
    }
    // Setting a velocity wakes the ball while it still touches the ground.
    ball->setLinearVelocity({0.5f, 0.0f, 0.0f});
    report.notices.clear();
    world.step();
    ASSERT_EQ(report.notices.size(), 1u);
    EXPECT_EQ(report.notices[0].events, NxU32(NX_NOTIFY_ON_TOUCH)) << "woken, it never stopped touching";
}

}  // namespace
