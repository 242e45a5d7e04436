/*
 * Checks each builder of the actor factory against a fresh physics core. It covers the body
 * descriptor each builder registers, the actor's shapes, poses, groups and masks, and the per-kind
 * name counters. It also covers refusals of a reused id, a second hot spot, an undersized car box
 * and truncated mesh bytes. Each test builds through the factory, then looks the results up in the
 * core by hashed name or by id. The exploding-barrel settings are global and the barrel builder
 * reads them, so the fixture resets them before every test.
 */
#include "game/physics/builders/physx_actor_factory.h"

#include "game/physics/builders/builders_test_support.h"
#include "game/race/exploding_barrel_settings.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

namespace {

// An arbitrary actor id handed to prop builders; props keep the id their caller gives, so the core
// is searched by it directly.
constexpr PhysXNameId kProp = 1234;

// Reads the body settings back from the live actor rather than from the registered descriptor; the
// car test checks flags this way.
NxBodyDesc BodyOf(const NxActor& actor)
{
    NxBodyDesc body;
    actor.saveBodyToDesc(body);
    return body;
}

// Reads the density back through a saved actor descriptor.
float DensityOf(const NxActor& actor)
{
    NxActorDesc desc;
    actor.saveToDesc(desc);
    return desc.density;
}

class PhysXActorFactoryTest : public ::testing::Test {
protected:
    // Resets the global settings so values a test writes, as the force-field test does, cannot
    // reach the next test's barrels.
    PhysXActorFactoryTest() { GetExplodingBarrelSettings() = ExplodingBarrelSettings(); }

    // Declared before the factory, which keeps a reference to it; members are built in declaration
    // order, so the core exists when the factory's constructor registers the tyre functions.
    PhysXCore core;
    PhysXActorFactory factory{core};
};

// Each row is built in its own core and factory, so every prop is the first of its kind and
// carries the _0 names.
TEST_F(PhysXActorFactoryTest, PropTables)
{
    using Builder = PhysXNameId (PhysXActorFactory::*)(PhysXNameId, const mat4x4&);
    const struct {
        Builder build;
        const char* body;
        const char* shape;     // a shape whose place and size are checked
        NxVec3 shapeAt;
        float radius;          // sphere or capsule radius
        NxU32 shapes;
        NxU32 bodyFlags;
        float density;
        NxU32 dominance;
        // lift: height of the actor's global position above the transform's y of 2; the cone sits
        // at 2 + 0.2 = 2.2.
        float lift;
        NxVec3 centreOfMass;
        // threshold: the body's contact report threshold; the exploding barrel's 0 is what the
        // reset default settings give.
        float threshold;
        const char* group;
    } cases[] = {
        {&PhysXActorFactory::CreateWaterBarrelActor, "WaterBarrel_0_body", "WaterBarrel_0_sphere_shape", {0, 0.4f, 0}, 1.5f, 2,
         0x97E, 0.5f, 0, 0.0f, {}, 200.0f, "WaterBarrelCollisionGroup"},
        {&PhysXActorFactory::CreateOilBarrelActor, "OilBarrel_0_body", "OilBarrel_0_capsule_shape", {0, 0.4f, 0}, 0.3f, 2,
         0x97E, 0.5f, 0, 0.0f, {}, 200.0f, "OilBarrelCollisionGroup"},
        {&PhysXActorFactory::CreateExplodingBarrelActor, "ExplodingBarrel_0_body", "ExplodingBarrel_0_capsule_shape0",
         {0.1925f, 0.6325f, 0}, 0.1575f, 6, 0x900, 0.1f, 0, 0.1f, {0, 0.475f, 0}, 0.0f, "ExplodingBarrelCollisionGroup"},
        {&PhysXActorFactory::CreateTrafficConeActor, "Traffic_Cone_0_body", "Traffic_Cone_0_sphere_shape", {0, 0.3135f, 0},
         0.225f, 5, 0x900, 0.05f, 1, 0.2f, {0, 0.25f, 0}, 10.0f, "Traffic_Cone_Collison_group"},
        {&PhysXActorFactory::CreateTyreActor, "Tyre_0_body", "Tyre_0_capsule_shape0", {0.41f, 0.24f, 0}, 0.24f, 6, 0x900, 1.0f,
         0, 0.24f, {0, 0.24f, 0}, FLT_MAX, "Tyre_Collison_group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Shadows the fixture's core and factory so the counters restart at zero and the prop id
        // list holds only this row's id.
        PhysXCore core;
        PhysXActorFactory factory(core);
        // At(1, 2, 3) places the prop at x 1, y 2, z 3; a prop builder hands back the id it was
        // given.
        ASSERT_EQ((factory.*c.build)(kProp, At(1, 2, 3)), kProp);
        EXPECT_EQ(factory.GetPropActorIds(), std::vector<PhysXNameId>{kProp});
        const NxBodyDesc* registered = core.FindBodyDescriptor(StringHash(c.body));
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(registered->flags, c.bodyFlags);
        EXPECT_EQ(registered->contactReportThreshold, c.threshold);
        EXPECT_EQ(registered->solverIterationCount, 4u);
        EXPECT_FLOAT_EQ(registered->angularDamping, 0.05f);
        NxActor* actor = core.FindActor(kProp);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->getNbShapes(), c.shapes);
        EXPECT_TRUE(actor->isSleeping()) << "a level places its props at rest";
        EXPECT_FLOAT_EQ(DensityOf(*actor), c.density);
        EXPECT_EQ(actor->getDominanceGroup(), c.dominance);
        // Registering an already known group name is expected to give back the number the builder
        // got.
        EXPECT_EQ(actor->getGroup(), core.RegisterCollisionGroup(StringHash(c.group)));
        EXPECT_FLOAT_EQ(actor->getGlobalPosition().y, 2.0f + c.lift);
        EXPECT_NEAR((actor->getCMassLocalPosition() - c.centreOfMass).magnitude(), 0.0f, 1e-6f);
        NxShape* shape = core.FindActorShape(kProp, StringHash(c.shape));
        ASSERT_NE(shape, nullptr);
        EXPECT_NEAR((shape->getLocalPose().t - c.shapeAt).magnitude(), 0.0f, 1e-5f);
        const float radius = shape->isSphere() ? shape->isSphere()->getRadius() : shape->isCapsule()->getRadius();
        EXPECT_FLOAT_EQ(radius, c.radius);
        EXPECT_EQ(shape->getGroupsMask(), core.GetGroupsMask(PhysXCore::kBit0));
    }
}

// Counters are per kind: a second water barrel takes _1 while the first oil barrel still takes _0,
// and each built id joins the prop list in build order.
TEST_F(PhysXActorFactoryTest, CountersNumberEachKindFromZero)
{
    factory.CreateWaterBarrelActor(1, kMat4x4Identity);
    factory.CreateWaterBarrelActor(2, kMat4x4Identity);
    factory.CreateOilBarrelActor(3, kMat4x4Identity);
    EXPECT_NE(core.FindBodyDescriptor(StringHash("WaterBarrel_1_body")), nullptr);
    EXPECT_NE(core.FindBodyDescriptor(StringHash("OilBarrel_0_body")), nullptr);
    EXPECT_EQ(factory.GetPropActorIds(), (std::vector<PhysXNameId>{1, 2, 3}));
    EXPECT_EQ(factory.CreateWaterBarrelActor(1, kMat4x4Identity), kNoPhysXName) << "an id is built once";
    // A refused build adds no id to the list.
    EXPECT_EQ(factory.GetPropActorIds().size(), 3u);
}

// Before a burst the water barrel is frozen, and its spill sphere sits in its own collision group
// with collision turned off.
TEST_F(PhysXActorFactoryTest, SpillSphereDoesNotCollideAndBarrelIsFrozen)
{
    factory.CreateWaterBarrelActor(kProp, kMat4x4Identity);
    NxShape* sphere = core.FindActorShape(kProp, StringHash("WaterBarrel_0_sphere_shape"));
    EXPECT_EQ(sphere->getFlags(), kNxDefaultShapeFlags | NX_SF_DISABLE_COLLISION);
    EXPECT_EQ(sphere->getGroup(), core.RegisterCollisionGroup(StringHash("WaterBarrelWaterCollisonGroup")));
    EXPECT_TRUE(core.FindActor(kProp)->readBodyFlag(NX_BF_FROZEN));
}

TEST_F(PhysXActorFactoryTest, ConeCapsulesLeanTowardsItsAxis)
{
    factory.CreateTrafficConeActor(kProp, kMat4x4Identity);
    // Four capsules, named with indices 0 to 3.
    for (int i = 0; i < 4; ++i) {
        NxShape* capsule = core.FindActorShape(kProp, StringHash(("Traffic_Cone_0_capsule_shape" + std::to_string(i)).c_str()));
        ASSERT_NE(capsule, nullptr);
        ASSERT_NE(capsule->isCapsule(), nullptr);
        EXPECT_FLOAT_EQ(capsule->isCapsule()->getHeight(), 0.95f);
        const NxMat34 pose = capsule->getLocalPose();
        const NxVec3 axis = pose.M.getColumn(1);
        // Projects the capsule's axis (rotation column 1) onto the horizontal direction from its
        // centre to the cone's vertical axis; the cone's slope gives θ = atan(0.225 / 0.475),
        // about 0.442 rad, with a sine of about 0.428.
        const float inward = -(axis.x * pose.t.x + axis.z * pose.t.z) / std::hypot(pose.t.x, pose.t.z);
        EXPECT_NEAR(inward, std::sin(std::atan(0.225f / 0.475f)), 1e-5f) << "the capsule leans straight towards the axis";
        // The axis is a unit column, so an inward part of sin θ together with an angle of θ from
        // vertical forces axis.y to cos θ and leaves no sideways lean.
        EXPECT_NEAR(std::atan2(inward, axis.y), std::atan(0.225f / 0.475f), 1e-5f);
    }
}

// The settings change before building, so the body threshold (50), the trigger and the exclude
// shape all follow them.
TEST_F(PhysXActorFactoryTest, ExplodingBarrelCarriesItsForceField)
{
    ExplodingBarrelSettings& settings = GetExplodingBarrelSettings();
    settings.constantForce = {10.0f, 0.0f, 0.0f};
    settings.triggerForceThreshold = 50.0f;
    settings.negativeSphereRadiusDelta = -2.0f;
    ASSERT_EQ(factory.CreateExplodingBarrelActor(kProp, kMat4x4Identity), kProp);
    // The explosion trigger sphere uses the actor id as its shape id.
    NxShape* trigger = core.FindActorShape(kProp, kProp);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->getFlags(), kNxDefaultShapeFlags | 0x13u);
    EXPECT_FLOAT_EQ(trigger->isSphere()->getRadius(), 0.1f);
    NxForceField* field = core.FindForceField(kProp);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getActor(), core.FindActor(kProp));
    EXPECT_EQ(field->getCoordinates(), NX_FFC_SPHERICAL);
    EXPECT_EQ(field->getRigidBodyType(), NX_FF_TYPE_GRAVITATIONAL);
    EXPECT_EQ(field->getIncludeShapeGroup().getNbShapes(), 1u);
    EXPECT_EQ(core.FindForceFieldShapeGroup(kProp)->getNbShapes(), 1u);
    // A nonzero radius delta registers an exclude shape, named with no underscore before Exclude,
    // and puts one shape in the field's exclude shape group.
    EXPECT_TRUE(core.HasExcludeShapeDescriptor(StringHash("ExplodingBarrel_0Exclude_Shape")));
    EXPECT_EQ(core.FindBodyDescriptor(StringHash("ExplodingBarrel_0_body"))->contactReportThreshold, 50.0f);

    // The second barrel is built under other settings, yet its field reuses the first kernel,
    // which keeps the first constant force of 10; a zero radius delta leaves its exclude group
    // empty.
    settings.constantForce = {99.0f, 0.0f, 0.0f};
    settings.negativeSphereRadiusDelta = 0.0f;
    ASSERT_EQ(factory.CreateExplodingBarrelActor(kProp + 1, kMat4x4Identity), kProp + 1);
    EXPECT_EQ(core.FindForceField(kProp + 1)->getForceFieldKernel(), field->getForceFieldKernel()) << "one kernel for all";
    EXPECT_EQ(field->getForceFieldKernel()->getConstant().x, 10.0f);
    EXPECT_EQ(core.FindForceFieldShapeGroup(kProp + 1)->getNbShapes(), 0u) << "an empty exclude group";
}

// The hot spot takes the fixed kHotSpotActor id, a second call builds nothing, and it is not
// counted among the props.
TEST_F(PhysXActorFactoryTest, HotSpotIsOneKinematicTrigger)
{
    ASSERT_EQ(factory.CreateHotSpotActor(), PhysXActorFactory::kHotSpotActor);
    EXPECT_EQ(factory.CreateHotSpotActor(), kNoPhysXName);
    NxActor* hotSpot = core.FindActor(PhysXActorFactory::kHotSpotActor);
    EXPECT_TRUE(hotSpot->isKinematic());
    EXPECT_EQ(core.FindBodyDescriptor(StringHash("HOT_SPOT_body"))->flags, 0x980u);
    EXPECT_EQ(hotSpot->getMass(), 5.0f);
    NxShape* sphere = core.FindActorShape(PhysXActorFactory::kHotSpotActor, StringHash("HOT_SPOT_sphere_shape"));
    EXPECT_EQ(sphere->getFlags(), kNxDefaultShapeFlags | NX_TRIGGER_ON_ENTER);
    EXPECT_FLOAT_EQ(sphere->isSphere()->getRadius(), 5.0f);
    EXPECT_TRUE(factory.GetPropActorIds().empty());
}

VehicleComponentData Vehicle() { return TestVehicle(0.8f, 0.35f, 30.0f, true); }

// Box width w = 2 and length l = 4.4; the ten shapes are six capsules plus four wheels.
TEST_F(PhysXActorFactoryTest, CarHasSixCapsulesAndFourWheels)
{
    const float box[6] = {-1.0f, 0.0f, -2.2f, 1.0f, 1.4f, 2.2f};   // w = 2, l = 4.4
    const std::vector<PhysXNameId> ids = {100, 101, 102, 103, 104};
    ASSERT_EQ(factory.CreateCarActor(ids, At(0, 1, 0), Vehicle(), box), 100u);
    NxActor* car = core.FindActor(100);
    EXPECT_EQ(car->getNbShapes(), 10u);
    EXPECT_EQ(car->getMassSpaceInertiaTensor(), NxVec3(45.0f, 25.0f, 45.5f));
    EXPECT_NEAR(car->getCMassLocalPosition().y, 0.5f, 1e-6f);
    EXPECT_EQ(BodyOf(*car).flags & 0x900u, 0x900u);
    EXPECT_FLOAT_EQ(core.FindBodyDescriptor(StringHash("Car_0_body"))->angularDamping, 0.08f);
    EXPECT_EQ(factory.GetLastWheelId(), 104u);

    // With k = w / 2 - 0.22 = 0.78, the side capsules sit at x = ±k and the rear capsule's height
    // is w - 0.69 = 1.31. The roof's height is l - w - 0.4 = 2.0, and the front pair sits at ±k /
    // 2 with height sqrt(k² + 0.16), about 0.877. These are the terms the refusal test drives to
    // zero or below.
    const struct {
        const char* name;
        NxVec3 at;
        float radius;
        float height;
    } capsules[] = {
        {"Car_0_capsule_shape0", {0, 0.99f, 0}, 1.0f, 2.0f},
        {"Car_0_capsule_shape1", {0.78f, 0.3f, -0.075f}, 0.22f, 3.31f},
        {"Car_0_capsule_shape2", {-0.78f, 0.3f, -0.075f}, 0.22f, 3.31f},
        {"Car_0_capsule_shape3", {0, 0.3f, -1.73f}, 0.22f, 1.31f},
        {"Car_0_capsule_shape4", {-0.39f, 0.3f, 1.78f}, 0.22f, std::sqrt(0.78f * 0.78f + 0.16f)},
        {"Car_0_capsule_shape5", {0.39f, 0.3f, 1.78f}, 0.22f, std::sqrt(0.78f * 0.78f + 0.16f)},
    };
    for (const auto& c : capsules) {
        SCOPED_TRACE(c.name);
        NxShape* shape = core.FindActorShape(100, StringHash(c.name));
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->isCapsule(), nullptr);
        EXPECT_NEAR((shape->getLocalPose().t - c.at).magnitude(), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(shape->isCapsule()->getRadius(), c.radius);
        EXPECT_NEAR(shape->isCapsule()->getHeight(), c.height, 1e-5f);
    }
    EXPECT_NEAR(core.FindActorShape(100, StringHash("Car_0_capsule_shape0"))->getLocalPose().M.getColumn(1).z, 1.0f, 1e-6f)
        << "the roof capsule lies along the car";

    // Wheel shapes use the wheel ids as shape ids; 101 is the first wheel and 104 the last.
    NxWheelShape* front = core.FindActorShape(100, 101)->isWheel();
    ASSERT_NE(front, nullptr);
    EXPECT_FLOAT_EQ(front->getRadius(), 0.356f);
    EXPECT_FLOAT_EQ(front->getSuspensionTravel(), 0.12f);
    EXPECT_FLOAT_EQ(front->getSuspension().spring, 20.0f * 1500.0f);
    EXPECT_FLOAT_EQ(front->getSuspension().damper, 30.0f * 60.0f);
    // The first wheel is steered and braked, the last driven and braked.
    EXPECT_EQ(core.GetWheelRecord(101).driveFlags, PhysXWheelRecord::kSteered | PhysXWheelRecord::kBraked);
    EXPECT_EQ(core.GetWheelRecord(104).driveFlags, PhysXWheelRecord::kDriven | PhysXWheelRecord::kBraked);
}

// Each box breaks one capsule term: w = 0.44 gives k = 0.44 / 2 - 0.22 = 0, w = 0.6 gives a rear
// height of -0.09, and w = 2 with l = 2.2 gives a roof height of -0.2.
TEST_F(PhysXActorFactoryTest, CarTooSmallForItsCapsulesIsRefused)
{
    const float boxes[][6] = {
        {-0.22f, 0, -2, 0.22f, 1, 2},   // k = 0
        {-0.3f, 0, -2, 0.3f, 1, 2},     // w - 0.69 < 0
        {-1, 0, -1.1f, 1, 1, 1.1f},     // l - w - 0.4 < 0
    };
    for (const auto& box : boxes) {
        EXPECT_EQ(factory.CreateCarActor({100, 101, 102, 103, 104}, kMat4x4Identity, Vehicle(), box), kNoPhysXName);
        // A refused car leaves no shape descriptor behind.
        EXPECT_FALSE(core.HasActorShapeDescriptor(StringHash("Car_0_capsule_shape0")));
    }
    const float good[6] = {-1.0f, 0.0f, -2.2f, 1.0f, 1.4f, 2.2f};
    EXPECT_EQ(factory.CreateCarActor({100, 101, 102, 103, 104}, kMat4x4Identity, Vehicle(), good), 100u);
    EXPECT_NE(core.FindBodyDescriptor(StringHash("Car_0_body")), nullptr) << "refused cars take no number";
}

// Mesh actors take a generated id, the hash of Collision_Mesh_ plus the counter, rather than a
// caller's id; they are static, and their shape uses the all-bits mask.
TEST_F(PhysXActorFactoryTest, CollisionMeshIsStaticWithTheAllBitsMask)
{
    const std::vector<uint8_t> bytes = CookFlatSquare(20.0f);
    const PhysXNameId id = factory.CreateCollisionMeshActor(bytes.data(), bytes.size(), StringHash("WallGroup"), kNoPhysXName);
    ASSERT_EQ(id, StringHash("Collision_Mesh_0"));
    NxActor* mesh = core.FindActor(id);
    EXPECT_FALSE(mesh->isDynamic());
    EXPECT_EQ(mesh->getShapes()[0]->getGroupsMask(), core.GetGroupsMask(PhysXCore::kAllBits));
    EXPECT_NE(core.FindActorShape(id, StringHash("Collision_Mesh_0_mesh_shape")), nullptr);
    EXPECT_EQ(factory.CreateCollisionMeshActor(bytes.data(), 10, kNoPhysXName, kNoPhysXName), kNoPhysXName)
        << "truncated cooked bytes build nothing";
}

}  // namespace
