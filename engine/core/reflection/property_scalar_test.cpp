/*
 * Checks each scalar kind against fixed cases: class registration and flags, text parsing and
 * printing at each width, wrap and clamp ranges, binary fixtures and truncated reads, getter and
 * setter locations, Copy against CopyFrom, checksums and the shared boolean names. cScalarOwner
 * has one field per kind, and cScalarRecords binds one record of each kind to those fields, so
 * most tests make a fresh pair per case and look records up by name. The binary methods are not
 * virtual on cProperty, so the WriteBinary and ReadBinary helpers here reach them by trying each
 * instantiation with dynamic_cast. Written collects the bytes that one record writes.
 */
#include "engine/core/reflection/property_scalar.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_color.h"
#include "engine/core/reflection/property_enum.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class cScalarOwner : public cObject {
public:
    uint32_t GetId() const { return id; }
    // Stores one more than it receives, so a test can tell the setter ran rather than the field
    // being written directly.
    void SetId(uint32_t value) { id = value + 1; }

    bool enabled = false;
    uint8_t flags = 0;
    uint32_t id = 0;
    uint64_t time = 0;
    int64_t offset = 0;
    cColor tint{};
    int32_t mode = 0;
};

// One record of every kind with binary forms here, all on one owner.
struct cScalarRecords {
    cPropertyBool enabled{"Enabled", &cScalarOwner::enabled};
    cPropertyU8 flags{"Flags", &cScalarOwner::flags};
    cPropertyU32 id{"Id", &cScalarOwner::id};
    cPropertyU64 time{"Time", &cScalarOwner::time};
    cPropertyS64 offset{"Offset", &cScalarOwner::offset};
    cPropertyColor tint{"Tint", &cScalarOwner::tint};
    cPropertyEnum mode{"Mode", &cScalarOwner::mode};

    const cProperty& Find(const char* name) const
    {
        const cProperty* all[] = {&enabled, &flags, &id, &time, &offset, &tint, &mode};
        for (const cProperty* property : all) {
            if (property->Name().EqualsCStr(name)) {
                return *property;
            }
        }
        // An unknown name falls back to the boolean record rather than failing, so a misspelt case
        // name quietly tests Enabled.
        return enabled;
    }
};

// Writes or reads through the record's binary form, whatever its kind.
bool WriteBinary(const cProperty& property, const cObject& owner, cStream& stream)
{
    if (auto* p = dynamic_cast<const cPropertyScalar<bool>*>(&property)) return p->WriteBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<uint8_t>*>(&property)) return p->WriteBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<uint32_t>*>(&property)) return p->WriteBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<uint64_t>*>(&property)) return p->WriteBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<int64_t>*>(&property)) return p->WriteBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<cColor>*>(&property)) return p->WriteBinary(&owner, stream);
    // Any record that none of the casts above match is taken as cPropertyEnum. The cast is to a
    // reference, so a record of any other kind throws std::bad_cast.
    return dynamic_cast<const cPropertyEnum&>(property).WriteBinary(&owner, stream);
}

bool ReadBinary(const cProperty& property, cObject& owner, cStream& stream)
{
    if (auto* p = dynamic_cast<const cPropertyScalar<bool>*>(&property)) return p->ReadBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<uint8_t>*>(&property)) return p->ReadBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<uint32_t>*>(&property)) return p->ReadBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<uint64_t>*>(&property)) return p->ReadBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<int64_t>*>(&property)) return p->ReadBinary(&owner, stream);
    if (auto* p = dynamic_cast<const cPropertyScalar<cColor>*>(&property)) return p->ReadBinary(&owner, stream);
    return dynamic_cast<const cPropertyEnum&>(property).ReadBinary(&owner, stream);
}

std::vector<uint8_t> Written(const cProperty& property, const cObject& owner)
{
    cMemoryStream stream;
    // StreamNoHeader keeps the written bytes to the value alone, so they compare directly with the
    // fixtures.
    EXPECT_TRUE(stream.Open(StreamWrite | StreamNoHeader));
    EXPECT_TRUE(WriteBinary(property, owner, stream));
    stream.Close();
    const cByteArray& bytes = stream.GetBytes();
    // Copies the bytes out so the result outlives the local stream.
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

}  // namespace

TEST(PropertyScalarKinds, AreRegisteredUnderPropertyWithoutFactoryAndSetTheirFlags)
{
    const cScalarRecords records;
    struct Case {
        const cProperty* property;  // null: registered only
        const char* className;
        uint32_t flags;
    };
    // Null entries are the registered-only classes, for which no record exists, so only their
    // registry record is checked. The expected flags are the ones each constructor passes.
    const Case cases[] = {
        {&records.enabled, "cPropertyBool", 0x1},   {&records.flags, "cPropertyU8", 0x2001},
        {nullptr, "cPropertyU16", 0},                {&records.id, "cPropertyU32", 0x2001},
        {&records.time, "cPropertyU64", 0x2001},     {nullptr, "cPropertyS8", 0},
        {nullptr, "cPropertyS16", 0},                {nullptr, "cPropertyS32", 0},
        {&records.offset, "cPropertyS64", 0x2001},   {&records.tint, "cPropertyColor", 0x2001},
        {&records.mode, "cPropertyEnum", 0x2001},
    };
    for (const Case& c : cases) {
        const cClassRecord* record = cClassRegistry::Global().FindClass(c.className);
        ASSERT_NE(record, nullptr) << c.className;
        // The parent is cProperty even for kinds built on cPropertyScalar, because each
        // BRISOLT_CLASS names cProperty.
        EXPECT_EQ(record->Parent(), cProperty::Class()) << c.className;
        EXPECT_FALSE(record->HasFactory()) << c.className;
        if (c.property != nullptr) {
            EXPECT_EQ(c.property->GetClass(), record) << c.className;
            EXPECT_EQ(c.property->Flags(), c.flags) << c.className;
        }
    }
}

TEST(PropertyScalarText, EachKindParsesAndWritesItsOwnWidth)
{
    struct Case {
        const char16_t* text;
        const char* enabled;
        const char* flags;
        const char* id;
        const char* time;
        const char* offset;
        const char* why;
    };
    // Trace of "-1": the boolean sees neither letter nor a value above 0. U8 and U32 both parse
    // 4294967295, and the byte keeps 255. U64 stores the signed parse as a pattern, and S64 keeps
    // -1.
    const Case cases[] = {
        {u"", "0", "0", "0", "0", "0", "empty text gives 0 and false"},
        {u"7", "1", "7", "7", "7", "7", "a positive number"},
        {u"-1", "0", "255", "4294967295", "18446744073709551615", "-1", "-1: false; unsigned kinds wrap"},
        {u"300", "1", "44", "300", "300", "300", "the byte keeps the low 8 bits"},
        {u"True", "1", "0", "0", "0", "0", "t or T starts a true boolean"},
        {u"t", "1", "0", "0", "0", "0", "t alone"},
        {u"False", "0", "0", "0", "0", "0", "anything else is its number"},
        {u"yes", "0", "0", "0", "0", "0", "no number: false"},
        {u"18446744073709551615", "1", "255", "4294967295", "9223372036854775807", "9223372036854775807",
         "beyond 2^63 - 1 the 64-bit parse saturates"},
        {u"-9223372036854775808", "0", "1", "1", "9223372036854775808", "-9223372036854775808",
         "the smallest 64-bit value as a pattern; 32 bits saturate, then negate"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh owner, and each kind writes only its own field, so one kind's
        // text cannot leak into another's result.
        cScalarOwner owner;
        const cScalarRecords records;
        const cStringW text(c.text);
        const struct {
            const cProperty& property;
            const char* expected;
        } kinds[] = {{records.enabled, c.enabled}, {records.flags, c.flags}, {records.id, c.id},
                     {records.time, c.time},       {records.offset, c.offset}};
        for (const auto& kind : kinds) {
            kind.property.FromString(&owner, -1, text);
            EXPECT_EQ(Narrow(kind.property.ToString(&owner, -1)), kind.expected)
                << kind.property.Name().Text() << ": " << c.why;
            EXPECT_EQ(Narrow(kind.property.ToDisplayString(&owner, -1)), kind.expected) << "display text is the text";
        }
    }
}

TEST(PropertyScalarRange, IntegersWrapOrClampIn64BitsBooleansIgnoreRanges)
{
    struct Case {
        int32_t id;
        double low, high;
        const char16_t* text;
        const char* flags;
        const char* id32;
        const char* offset;
        const char* why;
    };
    // Trace of the last row: U32 reads 4294967295, and a 0 to 300 wrap gives 195. The byte is cut
    // to 255 first and, being under 300, stays 255.
    const Case cases[] = {
        {kPropAttrClampRange, 0, 100, u"300", "44", "100", "100", "the byte is cut to 44 before the clamp"},
        {kPropAttrClampRange, 0, 50, u"99", "50", "50", "50", "clamped"},
        {kPropAttrWrapRange, 0, 10, u"-1", "5", "5", "9",
         "-1 is 255 and 4294967295 as unsigned values, wrapped zero-extended; signed -1 wraps to 9"},
        {kPropAttrClampRange, 0, 5000000000.0, u"4294967295", "255", "4294967295", "4294967295",
         "bounds beyond 32 bits leave the word alone"},
        {kPropAttrWrapRange, 0, 300, u"4294967295", "255", "195", "195", "wrapped in 64 bits, then cut"},
    };
    for (const Case& c : cases) {
        cScalarOwner owner;
        cScalarRecords records;
        cAttributeVec2 range(c.id, c.low, c.high);
        // The boolean also gets the range here but is not checked in the loop; the block after the
        // loop tests the boolean on its own.
        for (cProperty* property : {static_cast<cProperty*>(&records.enabled), static_cast<cProperty*>(&records.flags),
                                    static_cast<cProperty*>(&records.id), static_cast<cProperty*>(&records.offset)}) {
            property->Attributes().Insert(&range);
            property->FromString(&owner, -1, cStringW(c.text));
        }
        EXPECT_EQ(Narrow(records.id.ToString(&owner, -1)), c.id32) << c.why;
        EXPECT_EQ(Narrow(records.offset.ToString(&owner, -1)), c.offset) << c.why;
        EXPECT_EQ(Narrow(records.flags.ToString(&owner, -1)), c.flags) << c.why;
    }
    cScalarOwner owner;
    cScalarRecords records;
    // A 0 to 0 clamp would pin any integer to 0, so reading true after "5" shows the range was
    // skipped.
    cAttributeVec2 clamp(kPropAttrClampRange, 0, 0);
    records.enabled.Attributes().Insert(&clamp);
    records.enabled.FromString(&owner, -1, cStringW(u"5"));
    EXPECT_TRUE(owner.enabled) << "booleans take no range";
}

TEST(PropertyScalarBinary, FixturesReadIntoTheValueAndWriteBackTheSameBytes)
{
    struct Case {
        const char* record;
        FixtureBytes bytes;
        const char* text;
        const char* why;
    };
    // Each row reads its bytes, checks the text, then writes back and expects the same bytes, so
    // the read and write forms must match exactly. For Time, bytes 01 to 08 read big-endian print
    // as 72623859790382856.
    const Case cases[] = {
        {"Enabled", FixtureBytes{1}, "1", "a boolean is one byte"},
        {"Flags", FixtureBytes{0xAB}, "171", "one byte"},
        {"Id", FixtureBytes().U32(0xDEADBEEF), "3735928559", "one big-endian word"},
        {"Time", FixtureBytes().U64(0x0102030405060708), "72623859790382856", "one 64-bit word"},
        {"Offset", FixtureBytes().U64(0xFFFFFFFFFFFFFFFE), "-2", "two's complement"},
        {"Tint", FixtureBytes{0xFF, 0x80, 0x00, 0x10}, "255, 128, 0, 16", "bytes in memory order"},
        {"Mode", FixtureBytes().U32(0xFFFFFFFD), "-3", "a signed word"},
    };
    for (const Case& c : cases) {
        const cScalarRecords records;
        const cProperty& property = records.Find(c.record);
        cScalarOwner owner;
        cFixMemoryStream stream(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(ReadBinary(property, owner, stream)) << c.why;
        EXPECT_EQ(Narrow(property.ToString(&owner, -1)), c.text) << c.why;
        EXPECT_EQ(Written(property, owner), c.bytes.Bytes()) << c.why;
    }
}

TEST(PropertyScalarBinary, BooleansReadAnyNonZeroByteAsTrueAndWriteOne)
{
    struct Case {
        uint8_t byte;
        bool value;
        uint8_t written;
    };
    const Case cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 1}, {0x80, true, 1}, {0xFF, true, 1}};
    for (const Case& c : cases) {
        const cScalarRecords records;
        cScalarOwner owner;
        // Starts from the opposite value so the check proves the read wrote the field.
        owner.enabled = !c.value;
        cFixMemoryStream stream(&c.byte, 1);
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(records.enabled.ReadBinary(&owner, stream));
        EXPECT_EQ(owner.enabled, c.value) << int{c.byte};
        EXPECT_EQ(Written(records.enabled, owner), std::vector<uint8_t>{c.written}) << int{c.byte};
    }
}

TEST(PropertyScalarBinary, TruncatedValueFailsAndLeavesTheValue)
{
    const uint8_t bytes[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    struct Case {
        const char* record;
        std::size_t size;  // one byte short of the value
    };
    // Sizes run from empty up to one byte short, so every partial prefix of each value must fail.
    const Case cases[] = {
        {"Enabled", 0}, {"Flags", 0}, {"Id", 3},
        {"Time", 7},    {"Offset", 7}, {"Tint", 3},
        {"Mode", 3},
    };
    for (const Case& c : cases) {
        const cScalarRecords records;
        const cProperty& property = records.Find(c.record);
        cScalarOwner owner;
        // The string before captures whatever each kind made of this text, so the check only needs
        // the value to stay as it was.
        property.FromString(&owner, -1, cStringW(u"1, 2, 3, 4"));
        const std::string before = Narrow(property.ToString(&owner, -1));
        for (std::size_t size = 0; size <= c.size; ++size) {
            cFixMemoryStream stream(bytes, size);
            ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
            EXPECT_FALSE(ReadBinary(property, owner, stream)) << property.Name().Text() << " " << size << " bytes";
            EXPECT_EQ(Narrow(property.ToString(&owner, -1)), before) << property.Name().Text() << ": value unchanged";
        }
    }
}

TEST(PropertyScalarLocation, GettersAndSettersPassTheValue)
{
    cScalarOwner owner;
    // Built from a getter and setter instead of a member. FromString passes 41 to SetId, which
    // stores 42, and ToString reads it back through GetId.
    const cPropertyU32 id("Id", &cScalarOwner::GetId, &cScalarOwner::SetId);
    id.FromString(&owner, -1, cStringW(u"41"));
    EXPECT_EQ(owner.id, 42u) << "the setter receives the parsed value";
    EXPECT_EQ(Narrow(id.ToString(&owner, -1)), "42");
}

TEST(PropertyScalarCopy, CopyTakesTheValueCopyFromOnlyForUnsignedKinds)
{
    cScalarOwner source;
    source.enabled = true;
    source.flags = 7;
    source.id = 8;
    source.time = 9;
    source.offset = -10;
    source.mode = 11;
    const cScalarRecords records;
    struct Case {
        const cProperty& property;
        const char* copied;
        const char* copiedFrom;  // through CopyFrom from a record of the same kind
    };
    // Only U8, U32 and U64 override CopyFrom, so for the other records the fresh owner keeps its
    // default, expected as "0".
    const Case cases[] = {
        {records.enabled, "1", "0"}, {records.flags, "7", "7"},     {records.id, "8", "8"},
        {records.time, "9", "9"},    {records.offset, "-10", "0"}, {records.mode, "11", "0"},
    };
    for (const Case& c : cases) {
        cScalarOwner copy;
        cObjectCopy context(0);
        c.property.Copy(&source, &copy, context, 0);
        EXPECT_EQ(Narrow(c.property.ToString(&copy, -1)), c.copied) << c.property.Name().Text();
        cScalarOwner from;
        c.property.CopyFrom(&from, &source, c.property);
        // Passes the record itself as the source record, which is the same-kind case.
        EXPECT_EQ(Narrow(c.property.ToString(&from, -1)), c.copiedFrom) << c.property.Name().Text();
    }
    cScalarOwner other;
    // Id is a cPropertyScalar<uint32_t> and Flags a cPropertyScalar<uint8_t>, so the cast in
    // SameKindRecord fails before the classes are compared.
    records.id.CopyFrom(&other, &source, records.flags);
    EXPECT_EQ(other.id, 0u) << "a record of another kind gives nothing";
}

TEST(PropertyScalarChecksum, IsTheHashOfTheText)
{
    cScalarOwner owner;
    owner.id = 4294967295u;
    // UINT64_MAX prints as 20 digits, the longest text NumberText makes for an unsigned value.
    owner.time = UINT64_MAX;
    owner.enabled = true;
    const cScalarRecords records;
    cNoObjects checksummer;
    // The expected hashes are fixed numbers, so any change to a kind's ToString text also changes
    // these checksums.
    EXPECT_EQ(records.id.Checksum(&owner, checksummer), 0xD886A32Du) << "hash of \"4294967295\"";
    EXPECT_EQ(records.time.Checksum(&owner, checksummer), 0x6CAA8D05u) << "hash of all 20 digits";
    EXPECT_EQ(records.enabled.Checksum(&owner, checksummer), 0x31u) << "hash of \"1\"";
}

TEST(PropertyBoolAttributes, EveryBooleanSharesOneBoolEnumAndCarriesFlag37)
{
    // Two separately built records share the static cBoolEnum from AddBoolAttributes, so Find
    // returns the same pointer from both.
    const cPropertyBool first("First", &cScalarOwner::enabled);
    const cPropertyBool second("Second", &cScalarOwner::enabled);
    const cAttribute* names = first.Attributes().Find(kPropAttrEnumItem);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetClass(), cBoolEnum::Class());
    EXPECT_EQ(second.Attributes().Find(kPropAttrEnumItem), names) << "one shared attribute";
    EXPECT_TRUE(first.HasAttribute(37));
}
