/*
 * Exercises the binary collection reader through loadCollection. A hand-built fixture in the
 * big-endian layout is loaded under both file types, instantiated into a test world and checked
 * value by value. Then every shorter prefix, one extra byte, single overwritten values, and counts
 * at and past the element budget are each shown to load or be refused as expected. Fixture records
 * the offsets of the values the hostile cases overwrite, so those cases follow the layout if it
 * changes.
 */
#include "host/physx/nx_test_world.h"
#include "host/physx/nxu_stream.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The parts of the binary layout, big-endian.
FixtureBytes& F32(FixtureBytes& out, float value)
{
    // The reader bit-casts the u32 back, so writing the float's bit pattern reproduces it exactly,
    // which lets most floats be compared with EXPECT_EQ.
    return out.U32(std::bit_cast<uint32_t>(value));
}

FixtureBytes& Floats(FixtureBytes& out, std::initializer_list<float> values)
{
    for (float value : values) {
        F32(out, value);
    }
    return out;
}

// A name is its byte count followed by the bytes with no terminator, so "Lid" takes 4 + 3 bytes.
FixtureBytes& Name(FixtureBytes& out, const char* text)
{
    return out.U32(uint32_t(std::strlen(text))).Chars(text);
}

FixtureBytes& IdentityPoseAt(FixtureBytes& out, float x, float y, float z)
{
    return Floats(out, {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z});
}

// Places of values a hostile case overwrites, recorded while the fixture is assembled.
struct Places {
    size_t materialCount, combineMode, firstName, group, hasBody, mass, shapeKind, jointKind, secondActor, end;
};

// One material (index 7), a dynamic box "Lid" of mass 2 at (1, 2, 3), a static sphere "frame"
// at the origin, and a revolute joint "hinge" between them at (0.5, 2, 3) about y.
FixtureBytes Fixture(Places* places = nullptr)
{
    Places at{};
    FixtureBytes out;
    out.Chars("NXUSTREAM2");
    at.materialCount = out.Size();
    out.U32(1).U32(7);
    Floats(out, {0.25f, 0.5f, 0.125f});
    out.U32(16).U32(NX_CM_MIN);
    at.combineMode = out.Size();
    out.U32(NX_CM_MAX);

    out.U32(2);
    at.firstName = out.Size();
    Name(out, "Lid");
    F32(out, 1.0f);
    at.group = out.Size();
    out.U32(4);
    IdentityPoseAt(out, 1, 2, 3);
    at.hasBody = out.Size();
    out.U32(1);
    at.mass = out.Size();
    Floats(out, {2.0f, 0.125f, 0.5f});
    out.U32(NX_BF_VISUALIZATION);
    Floats(out, {0, 0, 1, 0, 0, 0});
    out.U32(1);
    at.shapeKind = out.Size();
    out.U32(1);
    Floats(out, {0.5f, 0.25f, 0.5f});
    // The box's pose, then material 7 (the one material's collection index, so instantiation maps
    // it to the scene's index), then group 2 and flags.
    IdentityPoseAt(out, 0, 0, 0).U32(7).U32(2).U32(kNxDefaultShapeFlags);

    Name(out, "frame");
    F32(out, 0.0f);
    out.U32(0);
    // Frame's pose, then body flag 0 so no body record follows, then one shape, then kind 0 for a
    // sphere whose radius comes next.
    IdentityPoseAt(out, 0, 0, 0).U32(0).U32(1).U32(0);
    F32(out, 0.3f);
    // Material 0 is not a collection index here, so instantiateCollection gives this shape scene
    // material 0.
    IdentityPoseAt(out, 0, 0, 0).U32(0).U32(0).U32(kNxDefaultShapeFlags);

    out.U32(1);
    at.jointKind = out.Size();
    out.U32(NX_JOINT_REVOLUTE);
    Name(out, "hinge");
    // The first actor index takes 4 bytes, so +4 lands on the second one, 1, which the
    // out-of-range cases overwrite.
    at.secondActor = out.Size() + 4;
    out.U32(0).U32(1);
    Floats(out, {0.5f, 2.0f, 3.0f, 0.0f, 1.0f, 0.0f});
    out.U32(NX_JF_COLLISION_ENABLED);
    at.end = out.Size();
    if (places) {
        *places = at;
    }
    return out;
}

NXU::NxuPhysicsCollection* Load(const std::vector<uint8_t>& bytes, NXU::NXU_FileType type = NXU::FT_BINARY)
{
    return NXU::loadCollection("memory", type, bytes.data(), int(bytes.size()));
}

// Keeps only what was created, in the order instantiateCollection reports it, which follows the
// collection's order; so actors[0] is Lid and actors[1] is frame.
class Recorder : public NXU::NXU_userNotify {
public:
    void NXU_notifyActor(NxActor* actor, const char*) override { actors.push_back(actor); }
    void NXU_notifyMaterial(NxMaterial* material, const char*) override { materials.push_back(material); }
    void NXU_notifyJoint(NxJoint* joint, const char*) override { joints.push_back(joint); }
    std::vector<NxActor*> actors;
    std::vector<NxMaterial*> materials;
    std::vector<NxJoint*> joints;
};

TEST(NxuBinaryCollection, ReadsTheLayoutWhateverTheTypeGiven)
{
    // loadCollection checks the magic before the file type, so bytes that begin with it take the
    // binary reader even when FT_XML is given.
    for (const NXU::NXU_FileType type : {NXU::FT_BINARY, NXU::FT_XML}) {
        NXU::NxuPhysicsCollection* collection = Load(Fixture().Bytes(), type);
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(NXU::getMaterialCount(*collection), 1);
        EXPECT_EQ(NXU::getActorCount(*collection), 2);
        EXPECT_EQ(NXU::getJointCount(*collection), 1);
        NxTestWorld world({0.0f, 0.0f, 0.0f});
        Recorder made;
        ASSERT_TRUE(NXU::instantiateCollection(collection, *world.sdk, world.scene, nullptr, &made));
        NXU::releaseCollection(collection);

        ASSERT_EQ(made.materials.size(), 1u);
        const NxMaterialDesc& material = made.materials[0]->desc();
        EXPECT_EQ(material.dynamicFriction, 0.25f);
        EXPECT_EQ(material.staticFriction, 0.5f);
        EXPECT_EQ(material.restitution, 0.125f);
        EXPECT_EQ(material.flags, 16u);
        EXPECT_EQ(material.frictionCombineMode, NX_CM_MIN);
        EXPECT_EQ(material.restitutionCombineMode, NX_CM_MAX);

        ASSERT_EQ(made.actors.size(), 2u);
        const NxActor& lid = *made.actors[0];
        EXPECT_STREQ(lid.getName(), "Lid");
        EXPECT_EQ(lid.getGroup(), 4);
        EXPECT_EQ(lid.getGlobalPosition(), NxVec3(1.0f, 2.0f, 3.0f));
        EXPECT_FLOAT_EQ(lid.getMass(), 2.0f);
        EXPECT_EQ(lid.getLinearDamping(), 0.125f);
        EXPECT_EQ(lid.getLinearVelocity(), NxVec3(0.0f, 0.0f, 1.0f));
        ASSERT_NE(lid.getShapes()[0]->isBox(), nullptr);
        EXPECT_EQ(lid.getShapes()[0]->isBox()->getDimensions(), NxVec3(0.5f, 0.25f, 0.5f));
        // The shape holds the scene's material index mapped from collection index 7, not 7 itself.
        EXPECT_EQ(lid.getShapes()[0]->getMaterial(), made.materials[0]->getMaterialIndex());
        EXPECT_EQ(lid.getShapes()[0]->getGroup(), 2);
        const NxActor& frame = *made.actors[1];
        EXPECT_FALSE(frame.isDynamic());
        EXPECT_FLOAT_EQ(frame.getShapes()[0]->isSphere()->getRadius(), 0.3f);

        ASSERT_EQ(made.joints.size(), 1u);
        const NxJoint& hinge = *made.joints[0];
        EXPECT_STREQ(hinge.getName(), "hinge");
        EXPECT_EQ(hinge.getType(), NX_JOINT_REVOLUTE);
        // Anchor and axis go through the descriptor's setters and come back from the joint's
        // getters, so they are compared within a small distance rather than exactly.
        EXPECT_NEAR((hinge.getGlobalAnchor() - NxVec3(0.5f, 2.0f, 3.0f)).magnitude(), 0.0f, 1e-6f);
        EXPECT_NEAR((hinge.getGlobalAxis() - NxVec3(0.0f, 1.0f, 0.0f)).magnitude(), 0.0f, 1e-6f);
        NxRevoluteJointDesc saved;
        ASSERT_TRUE(hinge.saveToDesc(saved));
        EXPECT_EQ(saved.jointFlags, NxU32(NX_JF_COLLISION_ENABLED));
    }
}

TEST(NxuBinaryCollection, EveryTruncationAndTrailingByteIsRefused)
{
    const std::vector<uint8_t> whole = Fixture().Bytes();
    // Prefixes shorter than the magic are not seen as binary, and FT_BINARY has no other reader;
    // longer ones stop mid-record or fail a count against the bytes left.
    for (size_t length = 1; length < whole.size(); ++length) {
        EXPECT_EQ(NXU::loadCollection("cut", NXU::FT_BINARY, whole.data(), int(length)), nullptr) << length << " bytes";
    }
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    // The reader must end exactly at the last joint's flags, and atEnd turns the extra byte into a
    // refusal.
    EXPECT_EQ(Load(longer), nullptr) << "a byte after the last joint";
}

TEST(NxuBinaryCollection, HostileValuesAreRefused)
{
    Places at{};
    const std::vector<uint8_t> whole = Fixture(&at).Bytes();
    // Writes value at place, most significant byte first, on a fresh copy, so each case changes
    // one value of an otherwise valid fixture.
    auto withU32 = [&](size_t place, uint32_t value) {
        std::vector<uint8_t> bytes = whole;
        for (int i = 0; i < 4; ++i) {
            bytes[place + size_t(i)] = uint8_t(value >> (24 - 8 * i));
        }
        return bytes;
    };
    const struct {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {withU32(at.materialCount, 0xFFFFFFFFu), "a material count far past the bytes"},
        {withU32(at.materialCount, 2), "one material more than the bytes hold"},
        {withU32(at.combineMode, 9), "an unknown combine mode"},
        {withU32(at.firstName, 0x7FFFFFFFu), "a name longer than the bytes"},
        {withU32(at.firstName + 4, 0x4C006400u), "a zero byte inside a name"},
        {withU32(at.group, 32), "a group past 31"},
        {withU32(at.hasBody, 2), "a body flag other than 0 or 1"},
        {withU32(at.mass, 0x7FC00000u), "a NaN mass"},
        {withU32(at.mass, 0x7F800000u), "an infinite mass"},
        {withU32(at.shapeKind, 3), "an unknown shape kind"},
        {withU32(at.jointKind, NX_JOINT_COUNT), "an unknown joint kind"},
        {withU32(at.secondActor, 2), "a joint naming an actor past the collection"},
        {withU32(at.secondActor, 0xFFFFFFFEu), "a negative actor index other than -1"},
        {withU32(0, 0x4E58552D), "a damaged magic"},
    };
    // releaseCollection deletes its argument and deleting null does nothing, so every result is
    // released whether or not the case was refused.
    for (const auto& c : cases) {
        NXU::NxuPhysicsCollection* collection = Load(c.bytes);
        EXPECT_EQ(collection, nullptr) << c.why;
        NXU::releaseCollection(collection);
    }
}

TEST(NxuBinaryCollection, MoreThanTheElementBudgetIsRefused)
{
    // 4096 materials spend the whole budget and 4097 exceed it; every record's bytes are present,
    // so only the budget can refuse the larger count.
    for (const uint32_t materials : {4096u, 4097u}) {
        FixtureBytes out;
        out.Chars("NXUSTREAM2").U32(materials);
        for (uint32_t i = 0; i < materials; ++i) {
            // Seven u32s, the 28 bytes of the shortest material record.
            out.U32(1);
            Floats(out, {0.5f, 0.5f, 0.0f});
            out.U32(0).U32(0).U32(0);
        }
        // Zero actors and zero joints: with the budget at 0 after 4096 materials, a count of 0
        // still passes because 0 is not above 0.
        out.U32(0).U32(0);
        NXU::NxuPhysicsCollection* collection = Load(out.Bytes());
        EXPECT_EQ(collection != nullptr, materials == 4096u) << materials << " materials";
        NXU::releaseCollection(collection);
    }
}

}  // namespace
