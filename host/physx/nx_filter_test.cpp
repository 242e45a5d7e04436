/*
 * Checks the collision rule directly on `NxFilter` and through a scene. Group pairs, each mask op,
 * a cone whose two shapes fall in different groups, and changes made while bodies already rest are
 * each covered.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Sets one bit in word `bit / 32`, reaching the words as consecutive members. For example, Bit(32)
// is bit 0 of `bits1`.
NxGroupsMask Bit(int bit)
{
    NxGroupsMask mask;
    (&mask.bits0)[bit / 32] = 1u << (bit % 32);
    return mask;
}

TEST(NxFilter, GroupPairsAndGroupsMasks)
{
    NxFilter untouched;
    // With default settings both combined masks are zero, and zero matches the false bool.
    EXPECT_TRUE(untouched.pass(3, Bit(0), 4, Bit(4))) << "at first every pair passes";

    NxFilter filter;
    // With zero constants, OR leaves each mask as it is and AND joins them, so with the bool true
    // two masks must share a bit.
    filter.setFilterOps(NX_FILTEROP_OR, NX_FILTEROP_OR, NX_FILTEROP_AND);
    filter.setFilterBool(true);
    filter.setGroupCollisionFlag(2, 5, false);
    NxGroupsMask all{~0u, ~0u, ~0u, ~0u};

    const struct {
        NxCollisionGroup groupA;
        NxGroupsMask maskA;
        NxCollisionGroup groupB;
        NxGroupsMask maskB;
        bool pass;
        const char* why;
    } cases[] = {
        {0, Bit(0), 0, Bit(0), true, "shared bit 0"},
        {0, Bit(4), 0, Bit(8), false, "two car slots share no bit"},
        {0, all, 0, Bit(32), true, "the all-bits mask of static actors meets bit 32 in the second word"},
        {0, Bit(0), 0, NxGroupsMask(), false, "an empty mask meets nothing"},
        {2, Bit(0), 5, Bit(0), false, "disabled group pair"},
        {5, Bit(0), 2, Bit(0), false, "disabled either way round"},
        {2, Bit(0), 4, Bit(0), true, "other pairs of group 2 stay enabled"},
        {40, Bit(0), 0, Bit(0), false, "a group beyond 31 collides with nothing"},
    };
    // Each case runs both the group table and the mask test through `pass`.
    for (const auto& c : cases) {
        EXPECT_EQ(filter.pass(c.groupA, c.maskA, c.groupB, c.maskB), c.pass) << c.why;
    }
}

TEST(NxFilter, EachOpCombinesEveryWordOfTheMasks)
{
    // op0 combines mask A with constant 0, which decides alone when op1 makes the other side all
    // ones (B NOR constant 1, both empty) and op2 is AND: the pair passes when the result is non-zero.
    const NxGroupsMask a{0x0000000Fu, 0, 0x00000100u, 0};
    const NxGroupsMask constant{0x000000F0u, 0, 0, 0x00010000u};
    const struct {
        NxFilterOp op;
        NxGroupsMask mask;       // for A
        NxGroupsMask constant;   // constant 0
        bool pass;
        const char* why;
    } cases[] = {
        {NX_FILTEROP_AND, a, constant, false, "A and the constant share no bit"},
        {NX_FILTEROP_AND, a, a, true, "A and itself"},
        {NX_FILTEROP_OR, a, constant, true, "A or the constant"},
        {NX_FILTEROP_OR, NxGroupsMask(), NxGroupsMask(), false, "nothing or nothing"},
        {NX_FILTEROP_XOR, a, a, false, "A xor itself"},
        {NX_FILTEROP_XOR, a, constant, true, "A xor the constant"},
        {NX_FILTEROP_NAND, a, a, true, "not (A and A) keeps the bits A lacks"},
        {NX_FILTEROP_NAND, NxGroupsMask{~0u, ~0u, ~0u, ~0u}, NxGroupsMask{~0u, ~0u, ~0u, ~0u}, false, "not (all and all)"},
        {NX_FILTEROP_NOR, NxGroupsMask(), NxGroupsMask(), true, "not (nothing or nothing)"},
        {NX_FILTEROP_NOR, NxGroupsMask{~0u, 0, 0, 0}, NxGroupsMask{0, ~0u, ~0u, ~0u}, false, "not (all or all), word by word"},
        {NX_FILTEROP_NXOR, a, a, true, "not (A xor A)"},
        {NX_FILTEROP_NXOR, NxGroupsMask{~0u, ~0u, 0, 0}, NxGroupsMask{0, 0, ~0u, ~0u}, false, "not (A xor its complement)"},
        {NX_FILTEROP_SWAP_AND, NxGroupsMask{1u, 0, 0, 0}, NxGroupsMask{0, 0, 1u, 0}, true, "word 0 meets word 2 of the constant"},
        {NX_FILTEROP_SWAP_AND, NxGroupsMask{0, 0, 0, 2u}, NxGroupsMask{0, 2u, 0, 0}, true, "word 3 meets word 1"},
        {NX_FILTEROP_SWAP_AND, NxGroupsMask{1u, 0, 0, 0}, NxGroupsMask{1u, 0, 0, 0}, false, "word 0 does not meet word 0"},
    };
    for (const auto& c : cases) {
        NxFilter filter;
        // A fresh filter for each case, so no op or constant carries over between cases.
        filter.setFilterOps(c.op, NX_FILTEROP_NOR, NX_FILTEROP_AND);
        filter.setFilterBool(true);
        filter.setFilterConstant0(c.constant);
        EXPECT_EQ(filter.masksPass(c.mask, NxGroupsMask()), c.pass) << c.why;
    }
}

TEST(NxFilter, CarCapsulePassesConeCapsulesOfADisabledGroupAndHitsTheConeSphere)
{
    // The cone's capsule is in a group disabled against the car, while its sphere's group stays
    // enabled.
    enum : NxCollisionGroup { kCone = 1, kConeCapsules = 2, kCarBody = 3 };
    NxTestWorld world;
    world.scene->setGroupCollisionFlag(kConeCapsules, kCarBody, false);

    NxCapsuleShapeDesc capsule;   // lying across the car's way down
    capsule.radius = 0.2f;
    capsule.height = 2.0f;
    // A quarter turn about z lays the capsule across the falling car's path.
    capsule.localPose.M.setRowMajor(std::array<float, 9>{0, -1, 0, 1, 0, 0, 0, 0, 1}.data());
    capsule.localPose.t = {0.0f, 2.0f, 0.0f};
    capsule.group = kConeCapsules;
    NxSphereShapeDesc sphere;
    sphere.radius = 0.5f;
    sphere.group = kCone;
    NxActorDesc cone;
    cone.shapes = {&capsule, &sphere};
    ASSERT_NE(world.scene->createActor(cone), nullptr);

    // The car sphere has radius 0.3 and falls onto the cone sphere of radius 0.5 at the origin, so
    // it comes to rest at 0.5 + 0.3 = 0.8.
    NxActor* car = world.sphere({0.0f, 4.0f, 0.0f}, 0.3f, true, kNxDefaultShapeFlags, kCarBody);
    world.step(180);
    EXPECT_NEAR(car->getGlobalPosition().y, 0.8f, 0.05f) << "it fell through the capsule onto the sphere";
}

// Both spheres first rest on the ground because all three masks share bit 0. Then each is parted
// from the ground, one by its flag and one by a mask sharing no bit, and both must fall through
// the ground.
TEST(NxFilter, FlagAndMaskChangesAtRunTimeDropCachedPairs)
{
    NxTestWorld world;
    world.scene->setFilterOps(NX_FILTEROP_OR, NX_FILTEROP_OR, NX_FILTEROP_AND);
    world.scene->setFilterBool(true);
    NxActor* ground = world.ground();
    ground->getShapes()[0]->setGroupsMask(Bit(0));
    NxActor* resting = world.sphere({0.0f, 0.5f, 0.0f});
    resting->getShapes()[0]->setGroupsMask(Bit(0));
    NxActor* masked = world.sphere({3.0f, 0.5f, 0.0f});
    masked->getShapes()[0]->setGroupsMask(Bit(0));
    world.step(60);
    ASSERT_NEAR(resting->getGlobalPosition().y, 0.5f, 0.02f);
    ASSERT_NEAR(masked->getGlobalPosition().y, 0.5f, 0.02f);

    // The ground pairs were already found while the spheres rested, so this checks that the change
    // still reaches them.
    resting->getShapes()[0]->setFlag(NX_SF_DISABLE_COLLISION, true);
    masked->getShapes()[0]->setGroupsMask(Bit(4));
    world.step(30);
    EXPECT_LT(resting->getGlobalPosition().y, -0.5f) << "a shape without collision falls through";
    EXPECT_LT(masked->getGlobalPosition().y, -0.5f) << "a mask sharing no bit falls through";
}

TEST(NxFilter, ChangesAtRunTimeReachPairsWhoseBoundsAlreadyMeet)
{
    // The rule's answer for a child pair is kept while the two bodies' bounds meet: the sphere
    // starts on the ground parted from it by the filter, and must land once a change joins them.
    const struct {
        void (*part)(NxScene& scene, NxShape& sphere);
        void (*join)(NxScene& scene, NxShape& sphere);
        const char* why;
    } cases[] = {
        {[](NxScene& scene, NxShape&) { scene.setFilterBool(false); }, [](NxScene& scene, NxShape&) { scene.setFilterBool(true); },
         "the filter bool"},
        {[](NxScene& scene, NxShape&) { scene.setFilterOps(NX_FILTEROP_AND, NX_FILTEROP_AND, NX_FILTEROP_AND); },
         [](NxScene& scene, NxShape&) { scene.setFilterOps(NX_FILTEROP_XOR, NX_FILTEROP_OR, NX_FILTEROP_AND); }, "the filter ops"},
        {[](NxScene& scene, NxShape&) { scene.setFilterConstant0(Bit(0)); },
         [](NxScene& scene, NxShape&) { scene.setFilterConstant0(NxGroupsMask()); }, "constant 0, under XOR"},
        {[](NxScene& scene, NxShape&) { scene.setGroupCollisionFlag(0, 0, false); },
         [](NxScene& scene, NxShape&) { scene.setGroupCollisionFlag(0, 0, true); }, "the group pair"},
        {[](NxScene&, NxShape& sphere) { sphere.setGroupsMask(Bit(4)); }, [](NxScene&, NxShape& sphere) { sphere.setGroupsMask(Bit(0)); },
         "the sphere's groups mask"},
        {[](NxScene&, NxShape& sphere) { sphere.setFlag(NX_SF_DISABLE_COLLISION, true); },
         [](NxScene&, NxShape& sphere) { sphere.setFlag(NX_SF_DISABLE_COLLISION, false); }, "the sphere's flag"},
    };
    for (const auto& c : cases) {
        NxTestWorld world;
        // With zero constants this becomes (sphere mask XOR 0) AND (ground mask OR 0), which is
        // non-zero for two Bit(0) masks, so the pair passes. Each `part` breaks this. For example,
        // constant 0 of Bit(0) makes Bit(0) XOR Bit(0) zero, and the AND of zero with anything is
        // zero.
        world.scene->setFilterOps(NX_FILTEROP_XOR, NX_FILTEROP_OR, NX_FILTEROP_AND);
        world.scene->setFilterBool(true);
        NxActor* ground = world.ground();
        ground->getShapes()[0]->setGroupsMask(Bit(0));
        NxActor* sphere = world.sphere({0.0f, 0.5f, 0.0f});
        NxShape& shape = *sphere->getShapes()[0];
        shape.setGroupsMask(Bit(0));
        c.part(*world.scene, shape);
        world.step(1);   // the pair is found and parted
        c.join(*world.scene, shape);
        world.step(30);
        // Still at 0.5 means the sphere rests on the ground instead of falling through it.
        EXPECT_NEAR(sphere->getGlobalPosition().y, 0.5f, 0.02f) << c.why;
    }
}

}  // namespace
