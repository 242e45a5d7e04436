/*
 * Runs one set of checks on cloths and soft bodies through pointers to the scene's create, release
 * and count members. Both kinds are checked for keeping their descriptor, refusing bad groups,
 * recording creation and refusing invalid descriptors.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The same checks for both kinds: kept as described, recorded, not moved, refused when invalid.
template <class Desc, class Kept>
void CheckKept(Kept* (NxScene::*create)(const Desc&), void (NxScene::*release)(Kept&), NxU32 (NxScene::*count)() const,
               const char* call)
{
    NxTestWorld world;
    world.sdk->getRecorder().start();
    Desc desc;
    desc.globalPose = NxTranslation(1.0f, 2.0f, 3.0f);
    desc.collisionGroup = 5;
    desc.name = "Flag";
    desc.friction = 0.25f;
    Kept* kept = (world.scene->*create)(desc);
    ASSERT_NE(kept, nullptr) << call;
    EXPECT_STREQ(kept->getName(), "Flag") << call;
    EXPECT_EQ(kept->getGroup(), 5) << call;
    // 40 is past 31, so the group must stay 5.
    kept->setGroup(40);
    EXPECT_EQ(kept->getGroup(), 5) << call << ": a group past 31 is refused";
    kept->setGroup(7);
    // Steps pass before reading back, so an unchanged pose shows nothing moved it.
    world.step(10);
    Desc saved;
    kept->saveToDesc(saved);
    EXPECT_EQ(saved.globalPose, desc.globalPose) << call << ": nothing moves it";
    EXPECT_EQ(saved.friction, 0.25f) << call;
    EXPECT_EQ(saved.collisionGroup, 7) << call;
    EXPECT_EQ((world.scene->*count)(), 1u) << call;
    // `rfind` from position 0 returns 0 only when the first recorded line begins with the call's
    // name.
    EXPECT_EQ(world.sdk->getRecorder().lines()[0].rfind(call, 0), 0u) << call << ": the creation is recorded";

    Desc invalid;
    invalid.density = 0.0f;
    EXPECT_EQ((world.scene->*create)(invalid), nullptr) << call;
    // Reset first so that only the NaN pose makes this descriptor invalid.
    invalid = Desc();
    invalid.globalPose.t.x = NAN;
    EXPECT_EQ((world.scene->*create)(invalid), nullptr) << call;
    (world.scene->*release)(*kept);
    EXPECT_EQ((world.scene->*count)(), 0u) << call;
}

TEST(NxDeformable, ClothsAndSoftBodiesAreKeptAsDescribed)
{
    CheckKept<NxClothDesc, NxCloth>(&NxScene::createCloth, &NxScene::releaseCloth, &NxScene::getNbCloths, "createCloth");
    CheckKept<NxSoftBodyDesc, NxSoftBody>(&NxScene::createSoftBody, &NxScene::releaseSoftBody, &NxScene::getNbSoftBodies,
                                          "createSoftBody");
}

}  // namespace
