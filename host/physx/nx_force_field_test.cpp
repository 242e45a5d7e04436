/*
 * Checks the force field in a test world. Bodies inside the include sphere and outside the exclude
 * sphere are pushed along the field's radial axis, and the field's own actor is left alone. The
 * include sphere can grow, its group can be switched off, and the collision filter picks which
 * shapes the field reaches.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

namespace {

// A spherical field of 10 m/s^2 outwards around an anchor at the origin, with an include
// sphere of radius 5 and an exclude sphere of radius 2 around the origin.
class NxForceFieldTest : public ::testing::Test {
protected:
    NxForceFieldTest() : world({0.0f, 0.0f, 0.0f})
    {
        anchor = world.sphere({0.0f, 0.0f, 0.0f}, 0.1f, false);
        NxForceFieldLinearKernelDesc kernelDesc;
        // In spherical coordinates x is the radial axis, so this constant points 10 outwards from
        // the anchor; the gravitational rigid-body type makes it an acceleration.
        kernelDesc.constant = {10.0f, 0.0f, 0.0f};
        kernel = world.scene->createForceFieldLinearKernel(kernelDesc);

        NxSphereForceFieldShapeDesc exclude;
        exclude.radius = 2.0f;
        NxForceFieldShapeGroupDesc excludeGroup;
        excludeGroup.flags = NX_FFSG_EXCLUDE_GROUP;
        excludes = world.scene->createForceFieldShapeGroup(excludeGroup);
        excludes->createShape(exclude);

        NxSphereForceFieldShapeDesc include;
        include.radius = 5.0f;
        NxForceFieldDesc desc;
        // The anchor is the field's own actor, so the field frame follows its pose and the field
        // never pushes it.
        desc.actor = anchor;
        desc.kernel = kernel;
        desc.coordinates = NX_FFC_SPHERICAL;
        desc.rigidBodyType = NX_FF_TYPE_GRAVITATIONAL;
        desc.includeGroupShapes.push_back(&include);
        desc.shapeGroups.push_back(excludes);
        field = world.scene->createForceField(desc);
    }

    NxTestWorld world;
    NxActor* anchor;
    NxForceFieldLinearKernel* kernel;
    NxForceFieldShapeGroup* excludes;
    NxForceField* field;
};

TEST_F(NxForceFieldTest, PushesInsideItsIncludeSphereButNotInsideTheExcludeOne)
{
    // At (0,3,0) the sphere is 3 from the origin, inside radius 5 and outside radius 2, so one
    // step of 1/60 s at 10 m/s^2 gives 0.1667 m/s along +y; (1,0,0) lies within 2 and (0,0,8)
    // beyond 5.
    NxActor* pushed = world.sphere({0.0f, 3.0f, 0.0f}, 0.2f);
    NxActor* sheltered = world.sphere({1.0f, 0.0f, 0.0f}, 0.2f);
    NxActor* outside = world.sphere({0.0f, 0.0f, 8.0f}, 0.2f);
    world.step();
    EXPECT_NEAR(pushed->getLinearVelocity().y, 10.0f / 60.0f, 1e-4f) << "outwards, mass-independent";
    EXPECT_NEAR(pushed->getLinearVelocity().x, 0.0f, 1e-6f);
    EXPECT_EQ(sheltered->getLinearVelocity(), NxVec3());
    EXPECT_EQ(outside->getLinearVelocity(), NxVec3());
}

// A barrel carrying its blast's field: the field pushes what lies inside it but not the barrel,
// which comes to rest and sleeps.
TEST(NxForceField, LeavesItsOwnActorAlone)
{
    NxTestWorld world;
    world.ground();
    // The field pose puts its origin at (0,0.5,-1), 1 m from the barrel's centre and inside radius
    // 3, so only the own-actor rule keeps the barrel unpushed.
    NxActor* barrel = world.sphere({0.0f, 0.5f, 0.0f}, 0.5f);
    NxForceFieldLinearKernelDesc kernelDesc;
    kernelDesc.constant = {1.0f, 0.0f, 0.0f};
    NxSphereForceFieldShapeDesc include;
    include.radius = 3.0f;
    NxForceFieldDesc desc;
    desc.actor = barrel;
    desc.pose.t = {0.0f, 0.0f, -1.0f};
    desc.kernel = world.scene->createForceFieldLinearKernel(kernelDesc);
    desc.coordinates = NX_FFC_SPHERICAL;
    desc.includeGroupShapes.push_back(&include);
    world.scene->createForceField(desc);
    NxActor* pushed = world.sphere({0.0f, 0.5f, 1.0f}, 0.2f);
    world.step();
    EXPECT_GT(pushed->getLinearVelocity().z, 0.0f);
    // 240 steps at 60 per second; a z of exactly 0 shows the barrel got no push at any step.
    world.step(4 * 60);
    EXPECT_TRUE(barrel->isSleeping());
    EXPECT_EQ(barrel->getGlobalPosition().z, 0.0f);
}

TEST_F(NxForceFieldTest, IncludeSphereGrowsAndItsGroupsCanBeRemoved)
{
    NxActor* distant = world.sphere({0.0f, 0.0f, 8.0f}, 0.2f);
    NxForceFieldShapeGroup& include = field->getIncludeShapeGroup();
    include.resetShapesIterator();
    NxForceFieldShape* sphere = include.getNextShape();
    ASSERT_NE(sphere, nullptr);
    ASSERT_TRUE(sphere->isSphere());
    // Radius 10 about the anchor now holds the sphere at distance 8.
    sphere->setRadius(10.0f);
    world.step();
    EXPECT_GT(distant->getLinearVelocity().z, 0.0f);

    field->resetShapeGroupsIterator();
    EXPECT_EQ(field->getNextShapeGroup(), excludes) << "the iterator walks the groups beside the include group";
    EXPECT_EQ(field->getNextShapeGroup(), nullptr);
    field->removeShapeGroup(include);
    const NxVec3 before = distant->getLinearVelocity();
    world.step();
    EXPECT_EQ(distant->getLinearVelocity(), before) << "without its include group the field pushes nothing";
}

TEST_F(NxForceFieldTest, FieldFollowsTheCollisionFilter)
{
    // With these ops and a true filter bool, masks 1 and 1 share bit 0 and pass, while 1 and 16
    // share no bit.
    world.scene->setFilterOps(NX_FILTEROP_OR, NX_FILTEROP_OR, NX_FILTEROP_AND);
    world.scene->setFilterBool(true);
    field->setGroupsMask({1, 0, 0, 0});
    NxActor* matching = world.sphere({0.0f, 3.0f, 0.0f}, 0.2f);
    matching->getShapes()[0]->setGroupsMask({1, 0, 0, 0});
    NxActor* other = world.sphere({0.0f, -3.0f, 0.0f}, 0.2f);
    other->getShapes()[0]->setGroupsMask({16, 0, 0, 0});
    world.step();
    EXPECT_GT(matching->getLinearVelocity().y, 0.0f);
    EXPECT_EQ(other->getLinearVelocity(), NxVec3());
}

}  // namespace
