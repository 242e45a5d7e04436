/*
 * Tests the numeric vector kinds' registration, their flags, their big-endian word layout and
 * their failing short reads. Every kind binds by member pointer to a field of the shared owner
 * cVectorOwner. Each case builds fresh owners and properties so that no state carries between
 * cases. The binary tests compare written bytes with FixtureBytes words, then read them back
 * through a headerless fixed memory stream.
 */
#include "engine/core/reflection/property_vector.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_int.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every field starts at zero, so an unwritten owner reads as zeros. The weights array starts
// empty.
class cVectorOwner : public cObject {
public:
    float speed = 0.0f;
    float2 size{};
    float3 position{};
    float4 color{};
    int32_t count = 0;
    int2 cell{};
    int3 voxel{};
    int4 rect{};
    cArray<float> weights;
};

// The bytes a property writes for the owner's value.
}  // namespace

TEST(PropertyVectorKinds, AreRegisteredUnderPropertyWithoutFactoryAndSetTheirFlags)
{
    cVectorOwner owner;
    const cPropertyFloat speed("Speed", &cVectorOwner::speed);
    const cPropertyFloat2 size("Size", &cVectorOwner::size);
    const cPropertyFloat3 position("Position", &cVectorOwner::position);
    const cPropertyFloat4 color("Color", &cVectorOwner::color);
    const cPropertyInt count("Count", &cVectorOwner::count);
    const cPropertyInt2 cell("Cell", &cVectorOwner::cell);
    const cPropertyInt3 voxel("Voxel", &cVectorOwner::voxel);
    const cPropertyInt4 rect("Rect", &cVectorOwner::rect);
    const cPropertyFloatArray weights("Weights", &cVectorOwner::weights);
    struct Case {
        const cProperty& property;
        const char* className;
        uint32_t flags;
    };
    // The expected flags are literal values compared exactly, so any change to a kind's flags must
    // be mirrored here.
    const Case cases[] = {
        {speed, "cPropertyFloat", 0x2001},      {size, "cPropertyFloat2", 0x2000},
        {position, "cPropertyFloat3", 0x1},     {color, "cPropertyFloat4", 0x2000},
        {count, "cPropertyInt", 0x2001},        {cell, "cPropertyInt2", 0x2000},
        {voxel, "cPropertyInt3", 0x2000},       {rect, "cPropertyInt4", 0x2000},
        {weights, "cPropertyFloatArray", 0x10},
    };
    for (const Case& c : cases) {
        const cClassRecord* record = cClassRegistry::Global().FindClass(c.className);
        ASSERT_NE(record, nullptr) << c.className;
        EXPECT_EQ(c.property.GetClass(), record) << c.className;
        EXPECT_EQ(record->Parent(), cProperty::Class()) << c.className;
        EXPECT_FALSE(record->HasFactory()) << c.className;
        EXPECT_EQ(c.property.Flags(), c.flags) << c.className;
        // A fresh owner has no weights, so the array kind also gives 0 here.
        EXPECT_EQ(c.property.GetCount(&owner), 0) << c.className << " single values have no elements";
    }
    // These array kinds are only checked for registration and parent; no instance is built.
    for (const char* name : {"cPropertyFloat2Array", "cPropertyFloat3Array", "cPropertyFloat4Array"}) {
        const cClassRecord* record = cClassRegistry::Global().FindClass(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->Parent(), cProperty::Class()) << name;
    }
}

TEST(PropertyVectorBinary, ComponentsAreBigEndianWordsAndReadBack)
{
    struct Case {
        const char16_t* text;
        bool isFloat;  // else int3
        FixtureBytes bytes;
        const char* why;
    };
    // Each case gives its words explicitly. For example, -2 is written as 0xC0000000 as a float
    // and as 0xFFFFFFFE as an int. The second case's middle word rests on the clamp its note
    // names, and -0 is written as word 0.
    const Case cases[] = {
        {u"1, -2, 0.5", true, FixtureBytes().U32(0x3F800000).U32(0xC0000000).U32(0x3F000000), "float bit patterns"},
        {u"0, 1e40, -0", true, FixtureBytes().U32(0).U32(0x799A130C).U32(0), "the clamped 1e35; -0 parses as 0"},
        {u"1, -2, 0x7fffffff", false, FixtureBytes().U32(1).U32(0xFFFFFFFE).U32(0x7FFFFFFF), "two's complement words"},
    };
    for (const Case& c : cases) {
        cVectorOwner owner;
        cVectorOwner back;
        const cPropertyFloat3 position("Position", &cVectorOwner::position);
        const cPropertyInt3 voxel("Voxel", &cVectorOwner::voxel);
        // The conditional's operands are different class types, so casting one to the base
        // reference gives them a common type.
        const cProperty& property = c.isFloat ? static_cast<const cProperty&>(position) : voxel;
        property.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(c.isFloat ? Written(position, owner) : Written(voxel, owner), c.bytes.Bytes()) << c.why;

        // The stream wraps the expected bytes, and StreamNoHeader means no header is expected
        // before the first word.
        cFixMemoryStream stream(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        const bool read = c.isFloat ? position.ReadBinary(&back, stream) : voxel.ReadBinary(&back, stream);
        EXPECT_TRUE(read) << c.why;
        // The round trip is judged by the text form of the read-back owner against the original.
        EXPECT_EQ(Narrow(property.ToString(&back, -1)), Narrow(property.ToString(&owner, -1))) << c.why;
    }
}

TEST(PropertyVectorBinary, TruncatedValueFailsAndLeavesTheValue)
{
    // The sizes cover no bytes, part of the first word, exactly one word and one byte short of the
    // third word; all of them are too short for three components.
    const uint8_t words[12] = {0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0};
    for (std::size_t size : {0u, 3u, 4u, 11u}) {
        cVectorOwner owner;
        // The 7, 8, 9 sentinel makes any partial store visible in the text form.
        owner.position = {7, 8, 9};
        owner.voxel = {7, 8, 9};
        const cPropertyFloat3 position("Position", &cVectorOwner::position);
        const cPropertyInt3 voxel("Voxel", &cVectorOwner::voxel);

        cFixMemoryStream floats(words, size);
        ASSERT_TRUE(floats.Open(StreamRead | StreamNoHeader));
        EXPECT_FALSE(position.ReadBinary(&owner, floats)) << size << " bytes";
        EXPECT_EQ(Narrow(position.ToString(&owner, -1)), "7, 8, 9") << size << " bytes: value unchanged";

        // A second stream is needed because the float read has already consumed bytes from the
        // first.
        cFixMemoryStream ints(words, size);
        ASSERT_TRUE(ints.Open(StreamRead | StreamNoHeader));
        EXPECT_FALSE(voxel.ReadBinary(&owner, ints)) << size << " bytes";
        EXPECT_EQ(Narrow(voxel.ToString(&owner, -1)), "7, 8, 9") << size << " bytes: value unchanged";
    }
}
