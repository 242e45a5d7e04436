/*
 * Tests material combining on descriptors alone, then a scene's material index allocation, then
 * contacts in a stepped world, where a mesh triangle's own material decides bounce and the shapes'
 * materials decide friction.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

namespace {

// Sets dynamic and static friction to the same value.
NxMaterialDesc Material(float friction, float restitution, NxCombineMode friction_mode = NX_CM_AVERAGE,
                        NxCombineMode restitution_mode = NX_CM_AVERAGE, NxU32 flags = 0)
{
    NxMaterialDesc desc;
    desc.dynamicFriction = friction;
    desc.staticFriction = friction;
    desc.restitution = restitution;
    desc.frictionCombineMode = friction_mode;
    desc.restitutionCombineMode = restitution_mode;
    desc.flags = flags;
    return desc;
}

TEST(NxMaterial, FrictionAndRestitutionCombine)
{
    const struct {
        NxMaterialDesc a;
        NxMaterialDesc b;
        float friction;
        float restitution;
        const char* why;
    } cases[] = {
        {Material(0.2f, 0.4f), Material(0.6f, 0.8f), 0.4f, 0.6f, "average"},
        {Material(0.2f, 0.4f, NX_CM_MIN, NX_CM_MIN), Material(0.6f, 0.8f), 0.2f, 0.4f, "min wins over average"},
        {Material(0.2f, 0.4f, NX_CM_MULTIPLY, NX_CM_MULTIPLY), Material(0.6f, 0.5f, NX_CM_MIN, NX_CM_MIN), 0.12f, 0.2f, "multiply wins over min"},
        {Material(0.2f, 0.4f, NX_CM_MAX, NX_CM_AVERAGE), Material(0.6f, 0.8f, NX_CM_MULTIPLY, NX_CM_MAX), 0.6f, 0.8f, "max wins over all"},
        {Material(0.2f, 0.4f, NX_CM_AVERAGE, NX_CM_AVERAGE, NX_MF_DISABLE_FRICTION), Material(0.6f, 0.8f), 0.0f, 0.6f, "either side can disable friction"},
    };
    // Each pair is combined in both orders, since the result must not depend on which side is
    // which.
    for (const auto& c : cases) {
        const NxCombinedMaterial ab = NxCombineMaterials(c.a, c.b);
        // In the max case friction takes MAX over MULTIPLY, max(0.2, 0.6) = 0.6, and restitution
        // takes MAX over AVERAGE, max(0.4, 0.8) = 0.8.
        const NxCombinedMaterial ba = NxCombineMaterials(c.b, c.a);
        EXPECT_FLOAT_EQ(ab.friction, c.friction) << c.why;
        EXPECT_FLOAT_EQ(ab.restitution, c.restitution) << c.why;
        EXPECT_FLOAT_EQ(ba.friction, ab.friction) << c.why << " (either order)";
        EXPECT_FLOAT_EQ(ba.restitution, ab.restitution) << c.why << " (either order)";
    }
}

TEST(NxMaterial, IndicesStartAfterTheDefaultAndFreedOnesAreReused)
{
    NxTestWorld world;
    ASSERT_NE(world.scene->getMaterialFromIndex(0), nullptr);
    NxMaterial* first = world.scene->createMaterial(Material(0.5f, 0.5f));
    NxMaterial* second = world.scene->createMaterial(Material(0.5f, 0.5f));
    // Index 0 is the default, so created materials start at 1.
    EXPECT_EQ(first->getMaterialIndex(), 1);
    EXPECT_EQ(second->getMaterialIndex(), 2);
    world.scene->releaseMaterial(*first);
    EXPECT_EQ(world.scene->getMaterialFromIndex(1), nullptr);
    // The index freed by releasing the first material is given out again.
    EXPECT_EQ(world.scene->createMaterial(Material(0.1f, 0.1f))->getMaterialIndex(), 1);
    // isValid fails on friction below zero, so nothing is created.
    EXPECT_EQ(world.scene->createMaterial(Material(-1.0f, 0.1f)), nullptr) << "negative friction is refused";
}

// Restitution comes from the material of the touched triangle, friction from the shapes.
TEST(NxMaterial, ContactsUseTheShapeOrTriangleMaterial)
{
    NxTestWorld world;
    // Restitution 1 with MAX: against the dull material's MIN the pair uses max, giving 1.
    const NxMaterialIndex bouncy = world.scene->createMaterial(Material(0.0f, 1.0f, NX_CM_AVERAGE, NX_CM_MAX))->getMaterialIndex();
    // Restitution 0 with MIN: dull against dull gives 0.
    const NxMaterialIndex dull = world.scene->createMaterial(Material(0.0f, 0.0f, NX_CM_AVERAGE, NX_CM_MIN))->getMaterialIndex();
    const NxMaterialIndex rough = world.scene->createMaterial(Material(1.0f, 0.0f))->getMaterialIndex();
    const NxMaterialIndex slippery =
        world.scene->createMaterial(Material(1.0f, 0.0f, NX_CM_AVERAGE, NX_CM_AVERAGE, NX_MF_DISABLE_FRICTION))->getMaterialIndex();

    // Left half of the ground bounces by its triangles' own material, right half is dull.
    const std::vector<uint8_t> bytes = CookTriangleMesh(
        {{-20, 0, -20}, {0, 0, -20}, {0, 0, 20}, {-20, 0, 20}, {20, 0, -20}, {20, 0, 20}},
        {0, 2, 1, 0, 3, 2, 1, 5, 4, 1, 2, 5}, {bouncy, bouncy, 0, 0});
    NxTriangleMeshShapeDesc groundShape;
    // The cooked bytes become the ground's mesh; of the four triangles the first two span x from
    // -20 to 0 and carry the bouncy index, and the last two span 0 to 20 and carry 0, which falls
    // back to the shape's dull material.
    groundShape.meshData = world.sdk->createTriangleMesh(NxMemoryReadStream(bytes.data(), bytes.size()));
    groundShape.materialIndex = dull;
    NxActorDesc ground;
    ground.shapes = {&groundShape};
    ASSERT_NE(world.scene->createActor(ground), nullptr);

    // Dropped over the bouncy left half; the next sphere drops over the dull right half from the
    // same 2 m.
    NxActor* bouncing = world.sphere({-10.0f, 2.0f, 0.0f}, 0.5f, true, kNxDefaultShapeFlags, 0, dull);
    NxActor* dropped = world.sphere({10.0f, 2.0f, 0.0f}, 0.5f, true, kNxDefaultShapeFlags, 0, dull);
    float highest = -1.0f;
    float droppedHighest = -1.0f;
    // Skips the fall and first landing, then tracks each ball's highest point over the next 40
    // steps.
    world.step(40);   // both have landed
    for (int i = 0; i < 40; ++i) {
        world.step();
        highest = std::max(highest, bouncing->getGlobalPosition().y);
        droppedHighest = std::max(droppedHighest, dropped->getGlobalPosition().y);
    }
    EXPECT_GT(highest, 1.5f) << "restitution 1 (max) on the bouncy triangles";
    EXPECT_LT(droppedHighest, 0.6f) << "triangles of material 0 take the shape's dull material";

    // Radius 0.5 at height 0.5, so both start resting on the ground.
    NxActor* braked = world.sphere({-5.0f, 0.5f, 10.0f}, 0.5f, true, kNxDefaultShapeFlags, 0, rough);
    NxActor* sliding = world.sphere({-5.0f, 0.5f, -10.0f}, 0.5f, true, kNxDefaultShapeFlags, 0, slippery);
    // With rotation frozen the balls slide rather than roll, so friction alone slows them.
    braked->raiseBodyFlag(NX_BF_FROZEN_ROT);
    sliding->raiseBodyFlag(NX_BF_FROZEN_ROT);
    braked->setLinearVelocity({3.0f, 0.0f, 0.0f});
    sliding->setLinearVelocity({3.0f, 0.0f, 0.0f});
    world.step(60);
    EXPECT_LT(braked->getLinearVelocity().x, 1.0f) << "friction (1 + 0) / 2 slows a sliding body";
    EXPECT_NEAR(sliding->getLinearVelocity().x, 3.0f, 0.05f) << "disabled friction lets it slide on";
}

}  // namespace
