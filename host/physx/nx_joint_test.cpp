/*
 * Tests joints in a small test world: a Pendulum owns a fresh world with a static pivot ball and a
 * dynamic bob, a descriptor joins the two, the world is stepped and the bob's pose is checked
 * against what the joint kind should lock. Each case and test builds its own Pendulum, so no joint
 * or actor carries over between them. Other tests read back and refuse anchors and axes, check the
 * descriptors createJoint turns down, break a joint by releasing its actor, and move a centre of
 * mass under a joint.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float kRadius = 0.2f;
// How far Bullet's solver lets a light ball on a 1 m arm stray from its joint at 60 Hz (metres
// at the anchor, radians of turn).
constexpr float kDrift = 0.03f;

// A world with gravity, a static anchor ball at the origin and a dynamic ball 1 m along x.
struct Pendulum {
    // Members are initialised in declaration order, so the world must come first: the pivot and
    // the bob are made in it.
    NxTestWorld world;
    NxActor* pivot = world.sphere({0.0f, 0.0f, 0.0f}, kRadius, false);
    NxActor* bob = world.sphere({1.0f, 0.0f, 0.0f}, kRadius);

    // The joint between the pivot and the bob, anchored at the origin with its axis along z.
    template <class Desc>
    NxJoint* join(Desc desc, NxVec3 axis = {0.0f, 0.0f, 1.0f})
    {
        desc.actor[0] = pivot;
        desc.actor[1] = bob;
        // The actors are set before the anchor and axis because both setters turn the world point
        // or direction into each actor's frame at its present pose.
        desc.setGlobalAnchor({0.0f, 0.0f, 0.0f});
        desc.setGlobalAxis(axis);
        // Null when the scene refuses the descriptor, which is why every caller asserts on it.
        return world.scene->createJoint(desc);
    }
    // Where the bob carries the anchor point (it starts 1 m from it, unturned).
    NxVec3 bobEnd() const { return bob->getGlobalPose() * NxVec3(-1.0f, 0.0f, 0.0f); }
};

TEST(NxJoint, EachKindHoldsWhatItLocksWhileTheBobFalls)
{
    struct Case {
        const char* kind;
        std::unique_ptr<NxJointDesc> desc;
        NxVec3 axis;
        bool anchorStays;    // the bob's end stays at the pivot
        bool swings;         // the bob leaves its place
        bool keepsRotation;  // the bob does not turn
    };
    Case cases[] = {
        {"revolute about z: swings down in the xy plane", std::make_unique<NxRevoluteJointDesc>(), {0, 0, 1}, true, true, false},
        {"spherical: swings about the pivot", std::make_unique<NxSphericalJointDesc>(), {0, 0, 1}, true, true, false},
        {"fixed: holds the bob where it is", std::make_unique<NxFixedJointDesc>(), {0, 0, 1}, true, false, true},
        {"prismatic along y: drops without turning", std::make_unique<NxPrismaticJointDesc>(), {0, 1, 0}, false, true, true},
        {"D6 all locked: holds like a fixed joint", std::make_unique<NxD6JointDesc>(), {0, 0, 1}, true, false, true},
    };
    // The cases hold their descriptors through the base type, so the D6 one is cast back to set
    // its motions; a D6 descriptor starts with every motion free and would let the bob fall away.
    auto& d6 = static_cast<NxD6JointDesc&>(*cases[4].desc);
    d6.xMotion = d6.yMotion = d6.zMotion = NX_D6JOINT_MOTION_LOCKED;
    d6.twistMotion = d6.swing1Motion = d6.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
    for (Case& c : cases) {
        Pendulum pendulum;
        // join takes a descriptor of a concrete type by value, and the base here cannot be copied,
        // so its four setup steps are repeated by hand.
        c.desc->actor[0] = pendulum.pivot;
        c.desc->actor[1] = pendulum.bob;
        c.desc->setGlobalAnchor({0.0f, 0.0f, 0.0f});
        c.desc->setGlobalAxis(c.axis);
        NxJoint* joint = pendulum.world.scene->createJoint(*c.desc);
        ASSERT_NE(joint, nullptr) << c.kind;
        EXPECT_EQ(joint->getState(), NX_JS_SIMULATING) << c.kind;
        // 90 steps, or 1.5 s at the 60 Hz the drift bound assumes.
        pendulum.world.step(90);

        const NxMat34 pose = pendulum.bob->getGlobalPose();
        if (c.anchorStays) {
            EXPECT_LT(pendulum.bobEnd().magnitude(), kDrift) << c.kind;
        }
        // Swinging means the bob's centre has moved more than 0.1 m from its start at (1, 0, 0);
        // the prismatic bob moves by dropping along y.
        EXPECT_EQ((pose.t - NxVec3(1.0f, 0.0f, 0.0f)).magnitude() > 0.1f, c.swings) << c.kind;
        // Column 0 is the bob's local x in the world, so an unturned bob gives 0; a quarter turn
        // about z gives (0, 1, 0) and a turn of about 1.41.
        const float turn = (pose.M.getColumn(0) - NxVec3(1.0f, 0.0f, 0.0f)).magnitude();
        EXPECT_EQ(turn < kDrift, c.keepsRotation) << c.kind << ": turned by " << turn;
        EXPECT_LT(std::fabs(pose.t.z), 0.01f) << c.kind << ": nothing pushes the bob out of its plane";
    }
}

TEST(NxJoint, ARevoluteJointTurnsOnlyAboutItsAxisAndStopsAtItsLimit)
{
    Pendulum pendulum;
    NxRevoluteJointDesc desc;
    // Without this flag the limit pair is not used.
    desc.flags = NX_RJF_LIMIT_ENABLED;
    desc.limit.low.value = -0.5f;
    desc.limit.high.value = 0.5f;
    NxJoint* joint = pendulum.join(desc);
    ASSERT_NE(joint, nullptr);
    pendulum.world.step(120);

    const NxMat34 pose = pendulum.bob->getGlobalPose();
    // Column 2 is the bob's local z, which only stays on world z if every turn is about the hinge
    // axis.
    EXPECT_LT((pose.M.getColumn(2) - NxVec3(0.0f, 0.0f, 1.0f)).magnitude(), 0.01f) << "the hinge axis stays z";
    // The angle below the x axis in the xy plane: positive for a bob under the pivot, about 1.57
    // for one hanging straight down.
    const float angle = std::atan2(-pose.t.y, pose.t.x);
    EXPECT_NEAR(angle, 0.5f, 0.05f) << "hangs at the limit, not straight down";
    EXPECT_LT(pendulum.bobEnd().magnitude(), kDrift);
}

TEST(NxJoint, AnchorAndAxisReadBackAndBadOnesAreRefused)
{
    Pendulum pendulum;
    NxJoint* joint = pendulum.join(NxRevoluteJointDesc());
    ASSERT_NE(joint, nullptr);
    joint->setGlobalAnchor({0.5f, 0.0f, 0.0f});
    // A length-2 axis, read back below as unit length.
    joint->setGlobalAxis({0.0f, 2.0f, 0.0f});
    EXPECT_NEAR((joint->getGlobalAnchor() - NxVec3(0.5f, 0.0f, 0.0f)).magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR((joint->getGlobalAxis() - NxVec3(0.0f, 1.0f, 0.0f)).magnitude(), 0.0f, 1e-6f);

    // Both calls are refused, so the anchor at 0.5 and the axis along y stay.
    joint->setGlobalAxis({0.0f, 0.0f, 0.0f});
    joint->setGlobalAnchor({NAN, 0.0f, 0.0f});
    EXPECT_NEAR((joint->getGlobalAxis() - NxVec3(0.0f, 1.0f, 0.0f)).magnitude(), 0.0f, 1e-6f) << "a zero axis is refused";
    EXPECT_TRUE(joint->getGlobalAnchor().isFinite()) << "a NaN anchor is refused";

    NxRevoluteJointDesc saved;
    ASSERT_TRUE(joint->saveToDesc(saved));
    EXPECT_EQ(saved.actor[0], pendulum.pivot);
    EXPECT_EQ(saved.actor[1], pendulum.bob);
    NxFixedJointDesc otherKind;
    // A kind mismatch returns false.
    EXPECT_FALSE(joint->saveToDesc(otherKind));
}

TEST(NxJoint, DescriptorsTheStandInCannotCarryGiveNull)
{
    Pendulum pendulum;
    NxTestWorld other;
    // This actor lives in another world's scene, which makes the foreign descriptor below unusable
    // here.
    NxActor* stranger = other.sphere({0.0f, 5.0f, 0.0f});

    // Both actors are left null.
    NxSphericalJointDesc bothNull;
    NxSphericalJointDesc sameActor;
    sameActor.actor[0] = sameActor.actor[1] = pendulum.bob;
    // Its first actor is null (the world), and the first axis is cleared to zero.
    NxSphericalJointDesc zeroAxis;
    zeroAxis.actor[1] = pendulum.bob;
    zeroAxis.localAxis[0] = {};
    NxSphericalJointDesc foreign;
    foreign.actor[1] = stranger;
    NxDistanceJointDesc distance;
    distance.actor[1] = pendulum.bob;
    NxPulleyJointDesc pulley;
    pulley.actor[1] = pendulum.bob;
    const NxJointDesc* refused[] = {&bothNull, &sameActor, &zeroAxis, &foreign, &distance, &pulley};
    for (const NxJointDesc* desc : refused) {
        EXPECT_EQ(pendulum.world.scene->createJoint(*desc), nullptr) << "kind " << desc->getType();
    }
    // No refused descriptor leaves a joint counted in the scene.
    EXPECT_EQ(pendulum.world.scene->getNbJoints(), 0u);
}

TEST(NxJoint, ReleasingAnActorBreaksItsJointsAndTheSceneStepsOn)
{
    Pendulum pendulum;
    NxJoint* joint = pendulum.join(NxSphericalJointDesc());
    ASSERT_NE(joint, nullptr);
    // Stepping first puts the joint's constraint in the world before the actor goes.
    pendulum.world.step(5);
    pendulum.world.scene->releaseActor(*pendulum.bob);
    EXPECT_EQ(joint->getState(), NX_JS_BROKEN);
    NxActor* first = nullptr;
    // Preset to the bob so that reading null proves getActors wrote it.
    NxActor* second = pendulum.bob;
    joint->getActors(&first, &second);
    EXPECT_EQ(first, pendulum.pivot);
    EXPECT_EQ(second, nullptr);
    // Moving the anchor does not bring a broken joint back.
    joint->setGlobalAnchor({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(joint->getState(), NX_JS_BROKEN) << "a broken joint stays broken";
    pendulum.world.step(5);
    // The broken joint stays counted until it is released itself.
    pendulum.world.scene->releaseJoint(*joint);
    EXPECT_EQ(pendulum.world.scene->getNbJoints(), 0u);
}

TEST(NxJoint, AJointFollowsItsActorsWhenTheirCentreOfMassMoves)
{
    Pendulum pendulum;
    NxJoint* joint = pendulum.join(NxSphericalJointDesc());
    ASSERT_NE(joint, nullptr);
    // The bob's centre of mass moves 0.3 m along its x; the joint must rebuild before the step for
    // the anchor to stay at the pivot.
    pendulum.bob->setCMassOffsetLocalPosition({0.3f, 0.0f, 0.0f});
    pendulum.world.step(60);
    EXPECT_LT(pendulum.bobEnd().magnitude(), kDrift);
}

}  // namespace
