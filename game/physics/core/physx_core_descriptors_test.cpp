/*
 * Tests the descriptor stage of the physics core. Each test registers shape and body descriptors
 * through the fixture helpers, creates one actor or force field from them, and checks what the
 * scene object took from the descriptors. Every test uses a fresh PhysXCore; the last one first
 * releases the core's scene and SDK. The mesh test takes its cooked bytes from the test cooker.
 */
#include "game/physics/core/physx_core.h"

#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

namespace {

// Every fixture actor uses this id, and the fixture's shapes name it as their owner.
constexpr PhysXNameId kActor = StringHash("actor");
constexpr PhysXNameId kBody = StringHash("actor_body");

PhysXLinearKernelRecord Kernel()
{
    PhysXLinearKernelRecord kernel;
    kernel.kernelId = StringHash("kernel");
    return kernel;
}

PhysXForceFieldRecord Field(PhysXNameId id)
{
    PhysXForceFieldRecord field;
    field.forceFieldId = id;
    field.kernelId = StringHash("kernel");
    field.groupId = StringHash("FieldGroup");
    field.coordinates = 1;
    return field;
}

class PhysXCoreDescriptors : public ::testing::Test {
protected:
    // Registers a sphere of the given kind, with a size record for the same id so that the
    // shape-id check passes.
    void AddSphere(PhysXNameId shape, PhysXNameId owner, float radius, uint32_t kind = kActorShape, NxVec3 at = {})
    {
        PhysXShapeRecord record;
        record.shapeId = shape;
        record.ownerId = owner;
        record.kind = kind;
        record.localPosition = at;
        core.AddSphereShapeDescriptor(record, {shape, radius});
    }
    // Registers the one body descriptor the fixture uses; AddBodyDescriptor ignores a second call
    // within a test.
    void AddBody(uint32_t flags = 0, float mass = 0.0f, NxVec3 centre = {})
    {
        PhysXBodyRecord body;
        body.bodyId = kBody;
        body.bodyFlags = flags;
        body.mass = mass;
        body.centreOfMass = centre;
        core.AddBodyDescriptor(body);
    }
    // Creates the fixture actor at the identity transform with density 1; passing kNoPhysXName as
    // the body gives an actor without a body descriptor.
    PhysXNameId Create(uint8_t isStatic = 0, PhysXNameId body = kBody)
    {
        PhysXActorRecord actor;
        actor.actorId = kActor;
        actor.bodyId = body;
        actor.isStatic = isStatic;
        actor.density = 1.0f;
        return core.CreateActor(actor, kMat4x4Identity);
    }

    PhysXCore core;
};

// When the actor is static, the body descriptor is ignored: the actor is not dynamic, its shape
// carries the all-bits mask, and userData gives back the actor id.
TEST_F(PhysXCoreDescriptors, StaticByteWinsOverABodyAndGivesTheAllBitsMask)
{
    AddSphere(StringHash("s"), kActor, 0.5f);
    AddBody();
    ASSERT_EQ(Create(1), kActor);
    NxActor* actor = core.FindActor(kActor);
    ASSERT_NE(actor, nullptr);
    EXPECT_FALSE(actor->isDynamic());
    EXPECT_EQ(actor->getShapes()[0]->getGroupsMask(), core.GetGroupsMask(PhysXCore::kAllBits));
    EXPECT_EQ(*static_cast<PhysXNameId*>(actor->userData), kActor);
}

// A second CreateActor for the same id returns kNoPhysXName and leaves the first actor, with its
// bit-0 mask, in place.
TEST_F(PhysXCoreDescriptors, SecondActorOfOneIdIsRefused)
{
    AddSphere(StringHash("s"), kActor, 0.5f);
    AddBody();
    ASSERT_EQ(Create(), kActor);
    NxActor* first = core.FindActor(kActor);
    EXPECT_EQ(Create(), kNoPhysXName);
    EXPECT_EQ(core.FindActor(kActor), first);
    EXPECT_EQ(first->getShapes()[0]->getGroupsMask(), core.GetGroupsMask(PhysXCore::kBit0));
}

// A mass of 5 with the kinematic flag reaches the actor, together with the unit inertia that
// AddBodyDescriptor sets.
TEST_F(PhysXCoreDescriptors, KinematicBodyTakesItsMassAndUnitInertia)
{
    AddSphere(StringHash("s"), kActor, 0.5f);
    AddBody(NX_BF_KINEMATIC, 5.0f);
    ASSERT_EQ(Create(), kActor);
    NxActor* actor = core.FindActor(kActor);
    EXPECT_EQ(actor->getMass(), 5.0f);
    EXPECT_EQ(actor->getMassSpaceInertiaTensor(), NxVec3(1.0f, 1.0f, 1.0f));
}

// The offset (0, 0.5, 0) ends up on the actor, while the stored descriptor is left at zero.
TEST_F(PhysXCoreDescriptors, CentreOfMassMovesFromTheDescriptorToTheActor)
{
    AddSphere(StringHash("s"), kActor, 0.5f);
    AddBody(0, 0.0f, {0.0f, 0.5f, 0.0f});
    ASSERT_EQ(Create(), kActor);
    EXPECT_EQ(core.FindActor(kActor)->getCMassLocalPosition(), NxVec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(core.FindBodyDescriptor(kBody)->massLocalPose.t, NxVec3()) << "the registered descriptor loses it";
}

// Shapes of other owners are skipped, the shape registered after creation is not on the actor, and
// shapes can be found and released by name.
TEST_F(PhysXCoreDescriptors, ShapesAreNamedAndLaterShapesAreNotAdded)
{
    AddSphere(StringHash("b"), kActor, 0.5f);
    AddSphere(StringHash("a"), kActor, 0.25f, kActorShape, {0.0f, 1.0f, 0.0f});
    AddSphere(StringHash("other"), StringHash("someone else"), 0.5f);
    AddBody();
    ASSERT_EQ(Create(), kActor);
    AddSphere(StringHash("late"), kActor, 0.5f);
    // Only "b" and "a" are on the actor: "other" belongs to another owner and "late" came after
    // creation.
    EXPECT_EQ(core.FindActor(kActor)->getNbShapes(), 2u);
    EXPECT_EQ(core.FindActorShape(kActor, StringHash("late")), nullptr);
    NxShape* a = core.FindActorShape(kActor, StringHash("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->isSphere()->getRadius(), 0.25f);
    EXPECT_EQ(core.FindActorShape(StringHash("nobody"), StringHash("a")), nullptr);

    core.ReleaseActorShape(kActor, StringHash("a"));
    EXPECT_EQ(core.FindActorShape(kActor, StringHash("a")), nullptr);
    EXPECT_EQ(core.FindActor(kActor)->getNbShapes(), 1u);
    core.ReleaseActor(StringHash("nobody"));
    core.ReleaseActor(kActor);
    EXPECT_EQ(core.FindActor(kActor), nullptr);
}

// Size records that name another shape, and a record of kind 3, register nothing in any of the
// three registries.
TEST_F(PhysXCoreDescriptors, SizeRecordOfAnotherShapeAndUnknownKindsAddNothing)
{
    PhysXShapeRecord record;
    record.shapeId = StringHash("s");
    record.ownerId = kActor;
    // Both size mismatches are refused before the kind is looked at.
    core.AddSphereShapeDescriptor(record, {StringHash("another"), 1.0f});
    core.AddCapsuleShapeDescriptor(record, {StringHash("another"), 1.0f, 1.0f});
    record.kind = 3;
    core.AddSphereShapeDescriptor(record, {record.shapeId, 1.0f});
    EXPECT_FALSE(core.HasActorShapeDescriptor(record.shapeId));
    EXPECT_FALSE(core.HasIncludeShapeDescriptor(record.shapeId));
    EXPECT_FALSE(core.HasExcludeShapeDescriptor(record.shapeId));
}

// Wheel factors of 0.3, 2 and 0.5 must come out as a travel of 0.12, a spring of 3000 and a damper
// of 30, and each tyre curve keeps its own extremum slip.
TEST_F(PhysXCoreDescriptors, WheelDescriptorScalesItsFactors)
{
    core.AddTyreFunction({StringHash("lat"), 0.1f, 0.02f, 0.2f, 0.01f, 1000.0f});
    core.AddTyreFunction({StringHash("lng"), 1.0f, 0.02f, 2.0f, 0.01f, 1000.0f});
    PhysXWheelShapeRecord wheel{StringHash("w"), 0.356f, 1, 0, 1, 0.3f, 2.0f, 0.5f, {1.0f, 1.0f},
                                StringHash("lat"), StringHash("lng")};
    PhysXShapeRecord shape;
    shape.shapeId = StringHash("w");
    shape.ownerId = kActor;
    core.AddWheelShapeDescriptor(wheel, shape);
    AddSphere(StringHash("chassis"), kActor, 0.5f);
    AddBody();
    ASSERT_EQ(Create(), kActor);
    NxWheelShape* created = core.FindActorShape(kActor, StringHash("w"))->isWheel();
    ASSERT_NE(created, nullptr);
    NxWheelShapeDesc desc;
    created->saveToDesc(desc);
    EXPECT_FLOAT_EQ(desc.suspensionTravel, 0.3f * 0.4f);
    EXPECT_FLOAT_EQ(desc.suspension.spring, 3000.0f);
    EXPECT_FLOAT_EQ(desc.suspension.damper, 30.0f);
    EXPECT_EQ(desc.lateralTireForceFunction.extremumSlip, 0.1f);
    EXPECT_EQ(desc.longitudinalTireForceFunction.extremumSlip, 1.0f);
    EXPECT_EQ(desc.wheelFlags, 6u);
    EXPECT_FLOAT_EQ(created->density(), 1e-5f);
    EXPECT_EQ(created->userData, &core.GetWheelRecord(StringHash("w")));
    // Only the steered and braked bits are set for this wheel.
    EXPECT_EQ(core.GetWheelRecord(StringHash("w")).driveFlags, PhysXWheelRecord::kSteered | PhysXWheelRecord::kBraked);

    // The same shape record under a new id, but with a lateral tyre function that was never
    // registered.
    PhysXShapeRecord orphan = shape;
    orphan.shapeId = StringHash("no tyres");
    wheel.lateralTyreFunction = StringHash("missing");
    core.AddWheelShapeDescriptor(wheel, orphan);
    EXPECT_FALSE(core.HasActorShapeDescriptor(orphan.shapeId)) << "a wheel needs both tyre functions";
}

// A buffer one byte short yields no mesh descriptor; the full buffer yields one that an actor
// without a body can carry.
TEST_F(PhysXCoreDescriptors, MeshShapeFromCookedBytesOrNothing)
{
    const std::vector<uint8_t> bytes = CookFlatSquare(10.0f);
    PhysXShapeRecord shape;
    shape.ownerId = kActor;
    core.AddMeshShapeDescriptor(StringHash("truncated"), shape, bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(core.HasActorShapeDescriptor(StringHash("truncated")));
    core.AddMeshShapeDescriptor(StringHash("mesh"), shape, bytes.data(), bytes.size());
    EXPECT_TRUE(core.HasActorShapeDescriptor(StringHash("mesh")));
    // With no body descriptor the actor is created without a body, which a triangle-mesh shape
    // needs here.
    EXPECT_EQ(Create(0, kNoPhysXName), kActor) << "a mesh on an actor without body";
    EXPECT_NE(core.FindActorShape(kActor, StringHash("mesh"))->isTriangleMesh(), nullptr);
}

// Releasing a force field keeps its exclude group; creating the field again reuses that group and
// adds no second exclude shape.
TEST_F(PhysXCoreDescriptors, ForceFieldReusesItsExcludeGroup)
{
    constexpr PhysXNameId kField = StringHash("field");
    AddSphere(StringHash("include"), kField, 2.0f, kForceFieldIncludeShape);
    AddSphere(StringHash("exclude"), kField, 1.0f, kForceFieldExcludeShape);
    core.CreateLinearKernel(Kernel());
    core.CreateForceField(Field(kField));
    NxForceField* field = core.FindForceField(kField);
    ASSERT_NE(field, nullptr);
    // Only the include sphere is in the include group, and coordinates 1 from Field map to
    // spherical.
    EXPECT_EQ(field->getIncludeShapeGroup().getNbShapes(), 1u);
    EXPECT_EQ(field->getCoordinates(), NX_FFC_SPHERICAL);
    EXPECT_EQ(field->getForceFieldKernel(), core.FindLinearKernel(StringHash("kernel")));
    EXPECT_EQ(field->getGroupsMask(), core.GetGroupsMask(PhysXCore::kBit0));
    NxForceFieldShapeGroup* exclude = core.FindForceFieldShapeGroup(kField);
    ASSERT_NE(exclude, nullptr);
    EXPECT_EQ(exclude->getFlags(), NxU32(NX_FFSG_EXCLUDE_GROUP));
    EXPECT_EQ(exclude->getNbShapes(), 1u);

    core.ReleaseForceField(kField);
    EXPECT_EQ(core.FindForceField(kField), nullptr);
    core.CreateForceField(Field(kField));
    EXPECT_EQ(core.FindForceFieldShapeGroup(kField), exclude);
    EXPECT_EQ(exclude->getNbShapes(), 1u) << "no further exclude shapes";
}

// Once ReleaseAll and ReleaseSdk leave no scene, actor and force-field creation produce nothing,
// and registering a material or a kernel must not crash.
TEST(PhysXCoreWithoutScene, BuildsNothingAndDoesNotCrash)
{
    PhysXCore core;
    core.ReleaseAll();
    core.ReleaseSdk();
    EXPECT_FALSE(core.HasScene());
    PhysXActorRecord actor;
    actor.actorId = kActor;
    EXPECT_EQ(core.CreateActor(actor, kMat4x4Identity), kNoPhysXName);
    core.AddMaterial({});
    core.CreateLinearKernel(Kernel());
    core.CreateForceField(Field(StringHash("field")));
    EXPECT_EQ(core.FindForceField(StringHash("field")), nullptr);
}

}  // namespace
