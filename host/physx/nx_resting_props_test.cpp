// Props as a race level has them: traffic cones (four tilted capsules round a sphere) on a cooked
// ground, knocked about and frozen.

#include "host/physx/nx_scene_world.h"
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Rotation by `z` about Z, then by `y` about Y: a cone's leaning capsule.
NxMat33 TiltedAbout(float y, float z)
{
    NxMat33 ry, rz;
    ry.rotY(y);
    rz.rotZ(z);
    return ry * rz;
}

class NxRestingPropsTest : public ::testing::Test {
protected:
    // The ground and the cones of the sample's materials.
    NxRestingPropsTest()
    {
        world.ground(0.0f, material(0.8f, 0.9f, 0.1f));
        coneMaterial = material(0.6f, 0.7f, 0.2f);
    }

    NxMaterialIndex material(float dynamicFriction, float staticFriction, float restitution)
    {
        NxMaterialDesc desc;
        desc.dynamicFriction = dynamicFriction;
        desc.staticFriction = staticFriction;
        desc.restitution = restitution;
        return world.scene->createMaterial(desc)->getMaterialIndex();
    }

    // A traffic cone standing at `position` (its base 0.1 m above it, as a level places one).
    NxActor* cone(NxVec3 position)
    {
        NxCapsuleShapeDesc capsules[4];
        NxActorDesc desc;
        const float tilt = std::atan(0.225f / 0.475f);
        for (int i = 0; i < 4; ++i) {
            const float a = float(i) * kPi / 2.0f + kPi / 4.0f;
            capsules[i].radius = 0.15f;
            capsules[i].height = 0.95f;
            capsules[i].localPose.M = TiltedAbout(-a, tilt);
            capsules[i].localPose.t = {0.225f * std::cos(a), 0.475f, 0.225f * std::sin(a)};
            capsules[i].materialIndex = coneMaterial;
            desc.shapes.push_back(&capsules[i]);
        }
        NxSphereShapeDesc sphere;
        sphere.radius = 0.225f;
        sphere.localPose.t = {0.0f, 0.3135f, 0.0f};
        sphere.materialIndex = coneMaterial;
        desc.shapes.push_back(&sphere);
        NxBodyDesc body;
        body.flags = NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST;
        body.contactReportThreshold = 10.0f;
        desc.body = &body;
        desc.density = 0.05f;
        desc.globalPose.t = position + NxVec3{0.0f, 0.2f, 0.0f};
        NxActor* actor = world.scene->createActor(desc);
        actor->setDominanceGroup(1);
        actor->setCMassOffsetLocalPosition({0.0f, 0.25f, 0.0f});
        return actor;
    }

    // Steps until the actor sleeps, at most `seconds`; the seconds it took, or -1.
    float secondsUntilAsleep(const NxActor& actor, float seconds)
    {
        for (int i = 0; i < int(seconds / NxTestWorld::kStep); ++i) {
            world.step();
            if (actor.isSleeping()) {
                return float(i + 1) * NxTestWorld::kStep;
            }
        }
        return -1.0f;
    }

    // Whether Bullet steps the actor's body (integrates and solves it).
    bool stepped(const NxActor& actor)
    {
        const auto& bodies = world.scene->world().world.getNonStaticRigidBodies();
        return bodies.findLinearSearch(&actor.body()) != bodies.size();
    }

    NxTestWorld world;
    NxMaterialIndex coneMaterial = 0;
};

TEST_F(NxRestingPropsTest, AKnockedConeComesToRestAndSleeps)
{
    struct Knock {
        const char* name;
        NxVec3 linear;
        NxVec3 angular;
    };
    const Knock knocks[] = {
        {"pushed", {3.0f, 0.0f, 0.0f}, {}},
        {"knocked over", {6.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -6.0f}},
        {"sent spinning", {8.0f, 2.0f, 3.0f}, {4.0f, 5.0f, -6.0f}},
    };
    for (const Knock& knock : knocks) {
        NxActor* actor = cone({0.0f, 0.0f, 0.0f});
        ASSERT_GT(secondsUntilAsleep(*actor, 10.0f), 0.0f);
        actor->setLinearVelocity(knock.linear);
        actor->setAngularVelocity(knock.angular);
        EXPECT_GT(secondsUntilAsleep(*actor, 8.0f), 0.0f) << knock.name;
        world.scene->releaseActor(*actor);
    }
}

// A prop fades out while it moves: frozen on every axis, with or without its collision (a barrel
// keeps it), it stays where it was frozen, and Bullet no longer steps it.
TEST_F(NxRestingPropsTest, AFrozenConeStaysWhereItWasFrozen)
{
    for (const bool collides : {false, true}) {
        NxActor* actor = cone({0.0f, 0.0f, 0.0f});
        actor->setLinearVelocity({6.0f, 3.0f, 0.0f});
        actor->setAngularVelocity({0.0f, 2.0f, -6.0f});
        world.step(10);
        actor->raiseBodyFlag(NX_BF_FROZEN);
        for (NxU32 i = 0; i < actor->getNbShapes() && !collides; ++i) {
            actor->getShapes()[i]->setFlag(NX_SF_DISABLE_COLLISION, true);
        }
        const NxMat34 frozen = actor->getGlobalPose();
        // A heavy ball dropped on it (it meets the ball only when it collides).
        NxActor* dropped = world.sphere(frozen.t + NxVec3{0.0f, 2.0f, 0.0f}, 0.3f);
        actor->addForce({100.0f, 0.0f, 0.0f}, NX_IMPULSE);
        world.step(10 * 60);
        EXPECT_EQ(actor->getGlobalPose().t, frozen.t) << "collides " << collides;
        EXPECT_EQ(actor->getGlobalPose().M.m[0][0], frozen.M.m[0][0]) << "collides " << collides;
        EXPECT_EQ(actor->getLinearVelocity(), NxVec3()) << "collides " << collides;
        EXPECT_FALSE(stepped(*actor)) << "collides " << collides;
        world.scene->releaseActor(*dropped);
        world.scene->releaseActor(*actor);
    }
}

// Freed again, it moves as before.
TEST_F(NxRestingPropsTest, AFrozenBodyFreedAgainFalls)
{
    NxActor* actor = world.sphere({0.0f, 5.0f, 0.0f});
    actor->raiseBodyFlag(NX_BF_FROZEN);
    world.step(30);
    EXPECT_FLOAT_EQ(actor->getGlobalPosition().y, 5.0f);
    actor->clearBodyFlag(NX_BF_FROZEN_POS_Y);
    world.step(30);
    EXPECT_TRUE(stepped(*actor));
    EXPECT_LT(actor->getGlobalPosition().y, 4.0f);
}

}  // namespace
