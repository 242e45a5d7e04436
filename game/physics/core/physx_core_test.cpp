/*
 * Checks what PhysXCore sets up when constructed and what its registries keep: SDK parameters,
 * scene timing and filtering, the default material, collision groups, materials, tyre functions
 * and wheel records. Each test builds its own core. The second-Init test also shows Init emptying
 * the registries and draining the global force and wheel-material queues, returning force records
 * to their pool.
 */
#include "game/physics/core/physx_core.h"

#include "game/physics/messages/physics_messages.h"
#include "game/states/car_force_message_pool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One friction value is used for both static and dynamic friction.
PhysXMaterialRecord Material(const char* name, float friction = 0.7f)
{
    PhysXMaterialRecord record;
    record.name = StringHash(name);
    record.dynamicFriction = friction;
    record.staticFriction = friction;
    return record;
}

TEST(PhysXCore, InitSetsUpTheSdkSceneAndDefaultMaterial)
{
    PhysXCore core;
    ASSERT_TRUE(core.HasScene());
    NxPhysicsSDK& sdk = *core.GetSdk();
    NxScene& scene = *core.GetScene();
    EXPECT_FLOAT_EQ(sdk.getParameter(NX_SKIN_WIDTH), 0.025f);
    EXPECT_FLOAT_EQ(sdk.getParameter(NX_IMPROVED_SPRING_SOLVER), 1.0f);
    EXPECT_STREQ(sdk.getApplicationGuid(), PhysXCore::kApplicationGuid);
    EXPECT_EQ(std::string(PhysXCore::kApplicationGuid).size(), 36u);
    EXPECT_EQ(scene.getGravity().y, -9.8f);
    EXPECT_EQ(scene.getFlags(), NxU32(NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_DISABLE_SCENE_MUTEX));
    float maxStep = 0.0f;
    NxU32 iterations = 0;
    NxTimeStepMethod method = NX_TIMESTEP_VARIABLE;
    // Fixed 1/60 s steps with one iteration per call.
    scene.getTiming(maxStep, iterations, method);
    EXPECT_FLOAT_EQ(maxStep, 1.0f / 60.0f);
    EXPECT_EQ(iterations, 1u);
    EXPECT_EQ(method, NX_TIMESTEP_FIXED);

    // Material index 0 is the default: friction disabled, restitution 0.4.
    const NxMaterialDesc& material = scene.getMaterialFromIndex(0)->desc();
    EXPECT_EQ(material.dynamicFriction, 0.5f);
    EXPECT_EQ(material.staticFriction, 1.0f);
    EXPECT_EQ(material.restitution, 0.4f);
    EXPECT_EQ(material.flags, NxU32(NX_MF_DISABLE_FRICTION));

    const NxFilter& filter = scene.filter();
    // kAllBits passes against any single bit, but two different single bits do not.
    EXPECT_TRUE(filter.masksPass(core.GetGroupsMask(PhysXCore::kBit0), core.GetGroupsMask(PhysXCore::kAllBits)));
    EXPECT_FALSE(filter.masksPass(core.GetGroupsMask(PhysXCore::kBit0), core.GetGroupsMask(PhysXCore::kBit4)))
        << "shapes collide only when their masks share a bit";
    // Bit numbers are spread over 32-bit words: bit 32 is bit 0 of bits1, and bit 28 is bit 28 of
    // bits0.
    EXPECT_EQ(core.GetGroupsMask(PhysXCore::kBit32).bits1, 1u);
    EXPECT_EQ(core.GetGroupsMask(PhysXCore::kBit28).bits0, 1u << 28);

    // These are the factors 2.4, 0.8 and 0.4 that the sync tests' expected motor, brake and
    // steering values are built from.
    const PhysXCore::CarTuning tuning = core.GetCarTuning();
    EXPECT_EQ(tuning.motor, 2.4f);
    EXPECT_EQ(tuning.brake, 0.8f);
    EXPECT_EQ(tuning.steering, 0.4f);
}

TEST(PhysXCore, CollisionGroupsAreDenseAndStopAtThirtyOne)
{
    PhysXCore core;
    // The default group takes index 0; each new name gets the next index, and a repeated name gets
    // its old one.
    EXPECT_EQ(core.RegisterCollisionGroup(kDefaultCollisionGroup), 0);
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("group 1")), 1);
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("group 1")), 1) << "a name keeps its index";
    for (int i = 2; i < 31; ++i)
        EXPECT_EQ(core.RegisterCollisionGroup(StringHash(("group " + std::to_string(i)).c_str())), i);
    // Indices stop at 30, so the 32nd distinct name gets 0, the default group's index, and is not
    // counted.
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("one too many")), 0);
    EXPECT_EQ(core.CollisionGroupCount(), 31u);
    EXPECT_EQ(core.CollisionGroupName(30), StringHash("group 30"));
    EXPECT_EQ(core.CollisionGroupName(0), kDefaultCollisionGroup);
    // Index 31 names no group.
    EXPECT_EQ(core.CollisionGroupName(31), kUnknownCollisionGroupId);
}

TEST(PhysXCore, MaterialRegistry)
{
    PhysXCore core;
    NxScene& scene = *core.GetScene();
    const NxU32 before = scene.getNbMaterials();
    core.AddMaterial(Material("collision_tarmac", 0.7f));
    // A second record under the same name is ignored, so tarmac keeps friction 0.7.
    core.AddMaterial(Material("collision_tarmac", 0.1f));
    EXPECT_EQ(scene.getNbMaterials(), before + 1) << "a name is made once";
    const uint16_t tarmac = core.FindMaterialIndex(StringHash("collision_tarmac"));
    EXPECT_NE(tarmac, 0);
    EXPECT_EQ(scene.getMaterialFromIndex(tarmac)->getDynamicFriction(), 0.7f) << "the first definition stays";

    // 999 is the no-surface index; it and an index past the table both give the unknown id, while
    // 0 gives the default material.
    const struct {
        uint16_t index;
        PhysXNameId name;
    } names[] = {
        {999, kUnknownPhysxMaterialId},
        {0, kPhysxDefaultMaterialId},
        {tarmac, StringHash("collision_tarmac")},
        {uint16_t(tarmac + 7), kUnknownPhysxMaterialId},
    };
    for (const auto& c : names)
        EXPECT_EQ(core.MaterialNameFromIndex(c.index), c.name) << c.index;
    // Empty or unknown names fall back to index 0.
    EXPECT_EQ(core.FindMaterialIndex(kNoPhysXName), 0);
    EXPECT_EQ(core.FindMaterialIndex(StringHash("never added")), 0);

    // Removing a material frees both the scene material and its name.
    core.RemoveMaterial(StringHash("collision_tarmac"));
    EXPECT_EQ(scene.getNbMaterials(), before);
    EXPECT_EQ(core.FindMaterialIndex(StringHash("collision_tarmac")), 0);
}

TEST(PhysXCore, TyreFunctionKeepsItsFirstDefinition)
{
    PhysXCore core;
    core.AddTyreFunction({StringHash("Tyre"), 0.1f, 0.02f, 0.2f, 0.01f, 1000.0f});
    // The second definition under the same name is ignored.
    core.AddTyreFunction({StringHash("Tyre"), 9.0f, 9.0f, 9.0f, 9.0f, 9.0f});
    const NxTireFunctionDesc* tyre = core.FindTyreFunction(StringHash("Tyre"));
    ASSERT_NE(tyre, nullptr);
    EXPECT_EQ(tyre->extremumSlip, 0.1f);
    EXPECT_EQ(tyre->stiffnessFactor, 1000.0f);
    EXPECT_EQ(core.FindTyreFunction(StringHash("Other")), nullptr);
}

TEST(PhysXCore, SecondInitLeavesNothingAndReturnsQueuedForcesToThePool)
{
    PhysXCore core;
    core.AddMaterial(Material("collision_dirt"));
    core.RegisterCollisionGroup(StringHash("CarBodyCollisionGroup"));
    core.AddTyreFunction({StringHash("Tyre"), 0.1f, 0.02f, 0.2f, 0.01f, 1000.0f});
    // The pool is counted before posting, to show that Init returns the records of the forces it
    // drops.
    const uint32_t freeBefore = GetCarForceMessagePool().FreeCount();
    ASSERT_TRUE(PostCarForce(1, nullptr, nullptr, 0));
    ASSERT_TRUE(PostCarForce(2, nullptr, nullptr, 1));
    PostMessage(GetWheelMaterialChangeMessageQueue(), std::make_shared<WheelMaterialChangeMessage>(1, 2, 3, 4));

    // Calling Init again on a live core starts over: registries are emptied and queues drained.
    EXPECT_TRUE(core.Init());
    EXPECT_EQ(core.FindMaterialIndex(StringHash("collision_dirt")), 0);
    EXPECT_EQ(core.CollisionGroupCount(), 1u) << "only the default group is registered again";
    // The freed slot is reused, so this group gets index 1 again.
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("CarBodyCollisionGroup")), 1);
    EXPECT_EQ(core.FindTyreFunction(StringHash("Tyre")), nullptr);
    EXPECT_TRUE(GetCarForceMessageQueue().empty());
    EXPECT_TRUE(GetWheelMaterialChangeMessageQueue().empty());
    EXPECT_EQ(GetCarForceMessagePool().FreeCount(), freeBefore) << "dropped forces give their records back";
}

TEST(PhysXCore, WheelRecordIsMadeOnFirstUse)
{
    PhysXCore core;
    // The record is created on the first request with a zero rolling angle, and later requests
    // return the same object, as the address check shows.
    PhysXWheelRecord& record = core.GetWheelRecord(StringHash("wheel"));
    record.slip = 3.0f;
    EXPECT_EQ(&core.GetWheelRecord(StringHash("wheel")), &record);
    EXPECT_EQ(record.rollingAngle, 0.0f);
}

}  // namespace
