/*
 * Tests how an exploding barrel's blast develops as game time passes. With a start time of 1 and a
 * scaler of 5, the expected radius is 5·(t − 1). The include, trigger and exclude spheres follow
 * it, and once it reaches the blast radius of 10 the blast completes and its shapes are released.
 * The fixture resets the global barrel settings and the hot-spot graphic queue, since both outlive
 * a single test. Tick applies forces at a given game time, waits for the step, then updates the
 * explosion state.
 */
#include "game/physics/builders/physx_actor_factory.h"
#include "game/physics/core/exploding_barrel_physics_state.h"
#include "game/race/exploding_barrel_settings.h"
#include "game/states/race_messages.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr PhysXNameId kBarrel = 77;

class ExplosionTest : public ::testing::Test {
protected:
    ExplosionTest()
    {
        ExplodingBarrelSettings& settings = GetExplodingBarrelSettings();
        // Assigning a default-constructed value first drops fields that an earlier test set, such
        // as showDebugGraphic.
        settings = ExplodingBarrelSettings();
        settings.blastRadius = 10.0f;
        settings.explosionScaler = 5.0f;
        settings.negativeSphereRadiusDelta = -2.0f;
        settings.constantForce = {60.0f, 0.0f, 0.0f};
        settings.velocityTarget = {};
        GetHotSpotGraphicPositionMessageQueue().clear();
    }

    void Build() { ASSERT_EQ(factory.CreateExplodingBarrelActor(kBarrel, kMat4x4Identity), kBarrel); }
    // One tick at game time t: the growth, then the step.
    void Tick(float t)
    {
        core.ApplyCarForces(PhysXCore::kStepLength, t);
        core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
        core.UpdateExplosion(state);
    }
    // Reads the first shape of the field's include group, the sphere that AddExplosionField made.
    float IncludeRadius()
    {
        NxForceFieldShapeGroup& group = core.FindForceField(kBarrel)->getIncludeShapeGroup();
        group.resetShapesIterator();
        return group.getNextShape()->getRadius();
    }
    float ExcludeRadius()
    {
        NxForceFieldShapeGroup* group = core.FindForceFieldShapeGroup(kBarrel);
        group->resetShapesIterator();
        return group->getNextShape()->getRadius();
    }
    // The trigger sphere carries the barrel's own id as its shape id.
    NxShape* Trigger() { return core.FindActorShape(kBarrel, kBarrel); }

    PhysXCore core;
    PhysXActorFactory factory{core};
    // The second argument, 1.0, is the time every expected radius below is measured from.
    ExplodingBarrelPhysicsState state{kBarrel, 1.0f, 0, 0};
};

TEST_F(ExplosionTest, SpheresGrowToTheBlastRadiusThenTheBlastEnds)
{
    Build();
    // The expected exclude radius is the include radius plus the −2 delta (3.0 and 7.5). At t =
    // 1.2 that sum would be −1, and the expected value is 0.1, the size the sphere is built with.
    const struct {
        float time;
        float radius;
        float exclude;   // radius of the exclude sphere
        int32_t phase;
    } ticks[] = {
        {1.2f, 1.0f, 0.1f, 2},
        {2.0f, 5.0f, 3.0f, 2},
        {2.9f, 9.5f, 7.5f, 2},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.time);
        core.ApplyCarForces(PhysXCore::kStepLength, t.time);
        core.UpdateExplosion(state);
        core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
        EXPECT_NEAR(IncludeRadius(), t.radius, 1e-4f);
        EXPECT_NEAR(Trigger()->isSphere()->getRadius(), t.radius, 1e-4f);
        EXPECT_NEAR(ExcludeRadius(), t.exclude, 1e-4f);
        EXPECT_EQ(state.explosionPhase, t.phase);
        // The barrel stays frozen for as long as the blast grows.
        EXPECT_TRUE(core.FindActor(kBarrel)->readBodyFlag(NX_BF_FROZEN));
    }

    NxForceField* field = core.FindForceField(kBarrel);
    const NxU32 groups = field->getNbShapeGroups();
    // At t = 3.0 the radius reaches 5 × 2 = 10, the blast radius, so this update ends the blast.
    core.ApplyCarForces(PhysXCore::kStepLength, 3.0f);
    core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
    core.UpdateExplosion(state);
    EXPECT_EQ(state.explosionPhase, ExplodingBarrelPhysicsState::kComplete);
    EXPECT_EQ(state.previousExplosionPhase, ExplodingBarrelPhysicsState::kGrowing);
    EXPECT_EQ(state.explosionStartTime, 0.0f);
    EXPECT_EQ(field->getNbShapeGroups(), groups - 2) << "include and exclude groups are removed";
    EXPECT_EQ(Trigger(), nullptr) << "the trigger sphere is released";
    NxActor* barrel = core.FindActor(kBarrel);
    for (NxU32 i = 0; i < barrel->getNbShapes(); ++i)
        EXPECT_TRUE(barrel->getShapes()[i]->getFlag(NX_SF_DISABLE_COLLISION));

    // The radius would be 40 here. previousExplosionPhase staying kGrowing shows that the update
    // did not touch the completed state.
    core.ApplyCarForces(PhysXCore::kStepLength, 9.0f);
    core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
    core.UpdateExplosion(state);
    EXPECT_EQ(state.previousExplosionPhase, ExplodingBarrelPhysicsState::kGrowing) << "a complete blast is left alone";
}

// The blast starts only once the radius is strictly above 0.01: at exactly 0.01 the phase stays 0
// and the barrel is not frozen.
TEST_F(ExplosionTest, NothingHappensUntilTheRadiusPassesOneHundredth)
{
    Build();
    const struct {
        float time;
        int32_t phase;
    } cases[] = {{1.002f, 0}, {1.0022f, 2}};   // r = 0.01 and 0.011
    for (const auto& c : cases) {
        core.ApplyCarForces(PhysXCore::kStepLength, c.time);
        core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
        core.UpdateExplosion(state);
        EXPECT_EQ(state.explosionPhase, c.phase) << c.time;
        EXPECT_EQ(core.FindActor(kBarrel)->readBodyFlag(NX_BF_FROZEN), c.phase == 2);
    }
    EXPECT_NEAR(IncludeRadius(), 0.011f, 1e-4f);
}

TEST_F(ExplosionTest, BlastThatCannotGrowEndsAtOnce)
{
    // At t = 1.5 each case already meets its blast radius (2.5 ≥ 0.01), cannot grow (a scaler of 0
    // or below), or carries a NaN or infinite value. The first update must end every one of them.
    const struct {
        const char* what;
        float blastRadius, scaler;
    } cases[] = {
        {"tiny", 0.01f, 5.0f},
        {"no growth", 10.0f, 0.0f},
        {"shrinking", 10.0f, -1.0f},
        {"growth not a number", 10.0f, NAN},
        {"radius not a number", NAN, 5.0f},
        {"endless radius", INFINITY, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own core and factory, so kBarrel is created from scratch with that
        // case's settings.
        PhysXCore core;
        PhysXActorFactory factory{core};
        ExplodingBarrelSettings& settings = GetExplodingBarrelSettings();
        settings.blastRadius = c.blastRadius;
        settings.explosionScaler = c.scaler;
        ASSERT_EQ(factory.CreateExplodingBarrelActor(kBarrel, kMat4x4Identity), kBarrel);
        ExplodingBarrelPhysicsState blast{kBarrel, 1.0f, 0, 0};
        const NxU32 groups = core.FindForceField(kBarrel)->getNbShapeGroups();
        core.ApplyCarForces(PhysXCore::kStepLength, 1.5f);
        core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
        core.UpdateExplosion(blast);
        EXPECT_EQ(blast.explosionPhase, ExplodingBarrelPhysicsState::kComplete);
        EXPECT_EQ(core.FindActorShape(kBarrel, kBarrel), nullptr) << "the trigger is released";
        EXPECT_EQ(core.FindForceField(kBarrel)->getNbShapeGroups(), groups - 2) << "include and exclude groups are removed";
    }
}

TEST_F(ExplosionTest, DebugGraphicFollowsTheBlast)
{
    GetExplodingBarrelSettings().showDebugGraphic = true;
    Build();
    // At t = 1.5 the radius is 2.5 and a message with flag 1 is posted. At t = 5.0 it would be 20,
    // past 10, so the blast ends and a second message with flag 0 is posted.
    Tick(1.5f);
    Tick(5.0f);
    const auto& posted = GetHotSpotGraphicPositionMessageQueue();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_NEAR(posted[0]->radius, 2.5f, 1e-4f);
    EXPECT_EQ(posted[0]->flag, 1);
    EXPECT_EQ(posted[1]->flag, 0);
    EXPECT_EQ(posted[1]->transform, core.GetDebugTransform());
    // The 0.1 is the lift that CreateExplodingBarrelActor gives the barrel.
    EXPECT_NEAR(posted[1]->transform->m[1][3], 0.1f, 0.05f) << "the barrel's pose";
}

TEST_F(ExplosionTest, UnknownBarrelIsIgnored)
{
    ExplodingBarrelPhysicsState unknown{12345, 1.0f, 0, 0};
    // An id with no actor leaves the state as it was.
    core.UpdateExplosion(unknown);
    EXPECT_EQ(unknown.explosionPhase, 0);
}

TEST_F(ExplosionTest, BlastPushesATyreOutwards)
{
    const std::vector<uint8_t> ground = CookFlatSquare(50.0f);
    factory.CreateCollisionMeshActor(ground.data(), ground.size(), kNoPhysXName, kNoPhysXName);
    Build();
    mat4x4 tyreAt = kMat4x4Identity;
    tyreAt.m[0][3] = 3.0f;
    // CreateTyreActor returns the id it was given.
    ASSERT_EQ(factory.CreateTyreActor(500, tyreAt), 500u);
    for (int i = 0; i < 30; ++i)
        Tick(0.0f);   // settle; the blast has not started (r <= 0)
    const float before = core.FindActor(500)->getGlobalPosition().x;
    // Over t = 1.0 to about 1.98 the radius grows to about 4.9, past the tyre placed 3 units out
    // along x.
    for (int i = 0; i < 60; ++i)
        Tick(1.0f + float(i) / 60.0f);
    EXPECT_GT(core.FindActor(500)->getGlobalPosition().x, before + 0.05f);
}

}  // namespace
