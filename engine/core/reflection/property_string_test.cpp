/*
 * Tests string properties for 8-bit (cString) and wide (cStringW) text, both single values and
 * arrays. It covers how parsed UTF-16 text is stored and shown, how memory and checksums are
 * counted, how values are read from and written to binary streams, how they are shared through a
 * cSharedStringTable, and how they are copied. Each test fills a cTextOwner through the
 * module-level property records, which reach a field directly, through a getter and setter, or
 * through an array accessor. It then checks the field's contents, its buffer pointer or its
 * reference count. Binary fixtures end with a marker word that cFixture::Next reads back, proving
 * a property consumed exactly its own bytes.
 */
#include "engine/core/reflection/property_string.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/shared_string_table.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"
#include "tests/support/unsized_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Texts held directly, behind a getter and setter, and behind an array accessor.
class cTextOwner : public cObject {
public:
    const cString& GetLabel() const { return label; }
    void SetLabel(const cString& value)
    {
        label = value;
        // Counts setter calls, so tests can show that parsed, read and copied values pass through
        // SetLabel exactly once.
        ++labelSets;
    }
    // Forwards every array operation to ServeArrayOperation over `backing`. This lets kBacked
    // drive the accessor path against the same expected results as the direct member behind kKeys.
    int32_t Backed(int32_t op, int32_t index, cString* value)
    {
        return ServeArrayOperation(backing, op, index, value);
    }

    cString name;
    cString label;
    int32_t labelSets = 0;
    cStringW title;
    cArray<cString> keys;
    cArray<cStringW> lines;
    cArray<cString> backing;
};

// kName and kTitle reach members directly, and kLabel reads through GetLabel and writes through
// SetLabel. The array records take either a member (kKeys, kLines) or an accessor method
// (kBacked).
const cPropertyString kName("Name", &cTextOwner::name);
const cPropertyString kLabel("Label", &cTextOwner::GetLabel, &cTextOwner::SetLabel);
const cPropertyStringW kTitle("Title", &cTextOwner::title);
const cPropertyStringArray kKeys("Keys", &cTextOwner::keys);
const cPropertyStringArray kBacked("Backed", &cTextOwner::Backed);
const cPropertyStringWArray kLines("Lines", &cTextOwner::lines);

// Copies exactly Length() bytes rather than stopping at a terminator, so stored UTF-8 is compared
// byte for byte.
std::string Bytes(const cString& value)
{
    return std::string(value.Text(), static_cast<std::size_t>(value.Length()));
}

// Copies exactly Length() UTF-16 units, so a value can be compared unit for unit with a char16_t
// literal.
std::u16string Units(const cStringW& text)
{
    return std::u16string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// A read stream over fixture bytes.
struct cFixture {
    // StreamNoHeader makes reading start at the fixture's first byte, so the fixture holds nothing
    // but the property layout.
    explicit cFixture(const FixtureBytes& bytes) : stream(bytes.Data(), bytes.Size())
    {
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    }
    // Reads the word that follows a property's value; tests compare it with the trailing marker to
    // show that no byte was left unread or over-read.
    uint32_t Next()
    {
        uint32_t word = 0;
        EXPECT_TRUE(stream.ReadU32(word));
        return word;
    }
    cFixMemoryStream stream;
};

}  // namespace

// The expected values show 0x400 on both 8-bit records, 0x10 on both arrays, and 0x1 on the wide
// single value alone.
TEST(PropertyStringKinds, FlagsMarkTheKindsThatShareTextAndTheArrays)
{
    EXPECT_EQ(kName.Flags(), 0x400u);
    EXPECT_EQ(kTitle.Flags(), 0x1u);
    EXPECT_EQ(kKeys.Flags(), 0x410u);
    EXPECT_EQ(kLines.Flags(), 0x10u);
}

TEST(PropertyStringText, EightBitValuesHoldUtf8AndShowUtf16)
{
    struct Case {
        std::u16string text;
        std::string stored;
        std::u16string shown;
        const char* why;
    };
    // Each case goes in as UTF-16, is stored as UTF-8 and comes back as UTF-16. For example,
    // U+00E9 is stored as C3 A9, and U+1F600 (a surrogate pair in UTF-16) as four bytes. A lone
    // 0xD800 cannot be encoded and is stored as EF BF BD, the UTF-8 form of U+FFFD.
    const Case cases[] = {
        {u"track_01", "track_01", u"track_01", "ASCII unchanged"},
        {u"\u00E9", "\xC3\xA9", u"\u00E9", "one unit above 0x7F takes two bytes"},
        {u"\U0001F600", "\xF0\x9F\x98\x80", u"\U0001F600", "a surrogate pair is one four-byte code point"},
        {u"", "", u"", "empty"},
        {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD", u"\uFFFD", "a lone surrogate becomes U+FFFD"},
    };
    for (const Case& c : cases) {
        cTextOwner owner;
        // Index -1 addresses a single value. The length is passed explicitly so the lone surrogate
        // case hands over exactly one unit.
        kName.FromString(&owner, -1, cStringW(c.text.data(), static_cast<int32_t>(c.text.size())));
        EXPECT_EQ(Bytes(owner.name), c.stored) << c.why;
        EXPECT_EQ(Units(kName.ToString(&owner, -1)), c.shown) << c.why;
    }
}

TEST(PropertyStringText, SetterAndWideValuesShareTheGivenBuffer)
{
    cTextOwner owner;
    // The 8-bit label goes through SetLabel once and is read back through GetLabel, so both halves
    // of the getter/setter location are exercised.
    kLabel.FromString(&owner, -1, cStringW(u"pit lane"));
    EXPECT_EQ(Bytes(owner.label), "pit lane");
    EXPECT_EQ(owner.labelSets, 1) << "parsed text goes through the setter";
    EXPECT_EQ(Units(kLabel.ToString(&owner, -1)), u"pit lane") << "read through the getter";

    const cStringW text(u"Press START");
    kTitle.FromString(&owner, -1, text);
    // Comparing Text() pointers tests buffer identity rather than content: a wide value needs no
    // conversion, so it shares the given cStringW's buffer both ways.
    EXPECT_EQ(owner.title.Text(), text.Text()) << "a wide value takes the text's buffer";
    EXPECT_EQ(kTitle.ToString(&owner, -1).Text(), text.Text()) << "and shows it without a copy";
}

TEST(PropertyStringText, MemoryIsTheTextsLengthInBytes)
{
    cTextOwner owner;
    // The expected byte counts come from the stored text only. "été" is 2+1+2 = 5 UTF-8 bytes.
    // "abc" is 3 units of 2 bytes = 6. The keys are "ab" (2) plus "é" (2) = 4. The lines are
    // "abcd" (8) plus "" (0) = 8.
    kName.FromString(&owner, -1, cStringW(u"\u00E9t\u00E9"));
    kTitle.FromString(&owner, -1, cStringW(u"abc"));
    kKeys.InsertFromString(&owner, -1, cStringW(u"ab"));
    kKeys.InsertFromString(&owner, -1, cStringW(u"\u00E9"));
    kLines.InsertFromString(&owner, -1, cStringW(u"abcd"));
    kLines.InsertFromString(&owner, -1, cStringW(u""));
    struct Case {
        const cProperty& property;
        uint32_t bytes;
        const char* why;
    };
    const Case cases[] = {
        {kName, 5, "UTF-8 bytes of \"ete\" with two accents"},
        {kTitle, 6, "3 units of 2 bytes"},
        {kKeys, 4, "2 + 2 bytes"},
        {kLines, 8, "4 units + 0 units, 2 bytes each"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.property.GetMemoryUsage(&owner, nullptr, 0), c.bytes) << c.why;
    }
}

// A single value hashes its UTF-16 units with h = h*31 + unit, starting from 0. For example, "ab"
// gives 97*31 + 98 = 3105. An array folds its element count into the seed and then each element's
// hash, so even an empty array is not 0.
TEST(PropertyStringText, ChecksumHashesTheUtf16Text)
{
    struct Case {
        const char16_t* name;
        const std::vector<const char16_t*> keys;
        uint32_t nameSum;
        uint32_t keysSum;
        const char* why;
    };
    const Case cases[] = {
        {u"", {}, 0, 0xAAAAAAAAu, "empty text 0; empty array: the seed folded with count 0"},
        {u"\u00E9", {u""}, 0xE9, 0xD5555555u, "the unit 0xE9, not the bytes C3 A9; one empty element"},
        {u"ab", {u"a", u"b"}, 97 * 31 + 98, 0xAAAAAB3Du, "h*31+c; count 2, then 97 and 98 folded"},
    };
    for (const Case& c : cases) {
        cTextOwner owner;
        // A fresh owner per case keeps the key arrays from carrying elements into the next case.
        kName.FromString(&owner, -1, cStringW(c.name));
        for (const char16_t* key : c.keys) {
            kKeys.InsertFromString(&owner, -1, cStringW(key));
        }
        cNoObjects checksummer;
        EXPECT_EQ(kName.Checksum(&owner, checksummer), c.nameSum) << c.why;
        EXPECT_EQ(kKeys.Checksum(&owner, checksummer), c.keysSum) << c.why;
    }
}

TEST(PropertyStringArrayElements, InsertReplaceAndRemoveByIndexDirectOrThroughTheAccessor)
{
    using Op = ArrayOp;
    // The steps run in order on one array. Each expected string is the whole array after that
    // step, joined by "|". Replace at 4 on a four-element array is one past the end, so it is
    // ignored. Remove at -1 is below the start and is also ignored.
    const ArrayStep steps[] = {
        {Op::Insert, -1, u"a", "a", "-1 appends"},
        {Op::Insert, 0, u"b", "b|a", "inserted before index 0"},
        {Op::Insert, 7, u"c", "b|a|c", "an index past the end appends"},
        {Op::Insert, 1, u"", "b||a|c", "an empty element"},
        {Op::Replace, 1, u"d", "b|d|a|c", "FromString replaces"},
        {Op::Replace, 4, u"e", "b|d|a|c", "replacing outside the array does nothing"},
        {Op::Remove, 0, nullptr, "d|a|c", "later elements move down"},
        {Op::Remove, -1, nullptr, "d|a|c", "removing outside the array does nothing"},
        {Op::Clear, 0, nullptr, "", "Clear empties"},
    };
    cTextOwner owner;
    // Both properties get the same steps on one owner. kKeys works on `keys` and kBacked on
    // `backing`, so each starts empty, and each ends empty after the final Clear.
    for (const cPropertyStringArray* property : {&kKeys, &kBacked}) {
        ExpectArraySteps(*property, owner, steps, "|");
    }
}

TEST(PropertyStringArrayElements, EightBitElementsHoldUtf8AndWideOnesTheTextItself)
{
    cTextOwner owner;
    kKeys.InsertFromString(&owner, -1, cStringW(u"\u00E9"));
    // The element's stored bytes are the UTF-8 form of U+00E9, while ToString at index 0 decodes
    // them back to one UTF-16 unit.
    EXPECT_EQ(Bytes(owner.keys[0]), "\xC3\xA9");
    EXPECT_EQ(Units(kKeys.ToString(&owner, 0)), u"\u00E9");

    const cStringW line(u"\u00E9");
    kLines.InsertFromString(&owner, -1, line);
    EXPECT_EQ(owner.lines[0].Text(), line.Text()) << "the wide element shares the text's buffer";
    // ToString at index 5, past the single element, returns empty text rather than failing.
    EXPECT_EQ(Units(kLines.ToString(&owner, 5)), u"") << "outside the array: empty text";
}

TEST(PropertyStringBinary, ReadsFixturesAssembledFromTheLayout)
{
    cTextOwner owner;
    owner.keys.PushBack(cString("old"));
    cSharedStringTable table;

    // An 8-bit string is a 32-bit byte count followed by that many bytes. Here the count is 2 for
    // the two bytes of "é".
    const FixtureBytes name = FixtureBytes().U32(2).U8(0xC3).U8(0xA9).U32(0xCAFEF00D);
    cFixture nameIn(name);
    EXPECT_TRUE(kName.ReadBinary(&owner, nameIn.stream, table));
    EXPECT_EQ(Bytes(owner.name), "\xC3\xA9");
    EXPECT_EQ(nameIn.Next(), 0xCAFEF00Du) << "exactly the string's bytes are consumed";

    // A wide string is a 32-bit count followed by one 32-bit code point per character. Three code
    // points become four UTF-16 units in memory because 0x1F600 needs a surrogate pair.
    const FixtureBytes title = FixtureBytes().U32(3).U32('O').U32('K').U32(0x1F600).U32(0xCAFEF00D);
    cFixture titleIn(title);
    // Wide reads take no string table; only the 8-bit reads are given one.
    EXPECT_TRUE(kTitle.ReadBinary(&owner, titleIn.stream));
    EXPECT_EQ(Units(owner.title), u"OK\U0001F600") << "a code point above 0xFFFF becomes a pair";
    EXPECT_EQ(titleIn.Next(), 0xCAFEF00Du);

    // An array is a 32-bit element count followed by each element in string layout. U32(0) is an
    // empty second element. The pre-filled "old" element is gone afterwards.
    const FixtureBytes keys = FixtureBytes().U32(2).String8("grid").U32(0).U32(0xCAFEF00D);
    cFixture keysIn(keys);
    EXPECT_TRUE(kKeys.ReadBinary(&owner, keysIn.stream, table));
    EXPECT_EQ(ElementTexts(kKeys, owner, "|"), "grid|") << "the old element is cleared";
    EXPECT_EQ(keysIn.Next(), 0xCAFEF00Du);

    const FixtureBytes lines = FixtureBytes().U32(2).StringUtf32({'h', 'i'}).StringUtf32({}).U32(0xCAFEF00D);
    cFixture linesIn(lines);
    EXPECT_TRUE(kLines.ReadBinary(&owner, linesIn.stream));
    EXPECT_EQ(ElementTexts(kLines, owner, "|"), "hi|");
    EXPECT_EQ(linesIn.Next(), 0xCAFEF00Du);

    struct Case {
        std::vector<uint8_t> written;
        const FixtureBytes& fixture;
        const char* why;
    };
    const Case cases[] = {
        {Written(kName, owner), name, "8-bit string"},
        {Written(kTitle, owner), title, "wide string with a joined pair"},
        {Written(kKeys, owner), keys, "8-bit array"},
        {Written(kLines, owner), lines, "wide array"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t>& bytes = c.fixture.Bytes();
        // Each written image must equal its fixture minus the 4 marker bytes. Writing is therefore
        // the exact inverse of reading, and the title's surrogate pair is written back as one code
        // point.
        EXPECT_EQ(c.written, std::vector<uint8_t>(bytes.begin(), bytes.end() - 4)) << c.why << " written back";
    }
}

// On a default owner, every kind writes a zero count word and nothing else.
TEST(PropertyStringBinary, EmptyValuesAreTheirCountWordAlone)
{
    const cTextOwner owner;
    const std::vector<uint8_t> zero{0, 0, 0, 0};
    EXPECT_EQ(Written(kName, owner), zero);
    EXPECT_EQ(Written(kTitle, owner), zero);
    EXPECT_EQ(Written(kKeys, owner), zero);
    EXPECT_EQ(Written(kLines, owner), zero);
}

TEST(PropertyStringBinary, KeptCountAssignsByIndexAndDropsTheRest)
{
    // The file stores three strings. With kPropAttrKeepArrayCount, stored strings are assigned to
    // existing elements by index. With 2 elements, "c" is still read, so the marker lines up, but
    // it is discarded. With 4 elements, the fourth keeps "x". Without the attribute, the array is
    // cleared and rebuilt.
    const FixtureBytes file = FixtureBytes().U32(3).String8("a").String8("b").String8("c").U32(0xCAFEF00D);
    struct Case {
        int32_t current;
        bool keepCount;
        const char* elements;
        const char* why;
    };
    const Case cases[] = {
        {2, true, "a|b", "two kept, the third read and dropped"},
        {4, true, "a|b|c|x", "elements beyond the stored ones stay"},
        {2, false, "a|b|c", "without the attribute the array is replaced"},
    };
    for (const Case& c : cases) {
        cTextOwner owner;
        for (int32_t i = 0; i < c.current; ++i) {
            owner.keys.PushBack(cString("x"));
        }
        cPropertyStringArray keys("Keys", &cTextOwner::keys);
        if (c.keepCount) {
            keys.Attributes().Set(kPropAttrKeepArrayCount);
        }
        cSharedStringTable table;
        cFixture in(file);
        EXPECT_TRUE(keys.ReadBinary(&owner, in.stream, table)) << c.why;
        EXPECT_EQ(ElementTexts(keys, owner, "|"), c.elements) << c.why;
        EXPECT_EQ(in.Next(), 0xCAFEF00Du) << c.why << ": all stored strings consumed";
    }
}

TEST(PropertyStringBinary, TruncatedOrHostileValuesFailAndLeaveTheValue)
{
    struct Case {
        FixtureBytes bytes;
        const char* why;
    };
    // The cases cover an empty stream, a two-byte cut length word, a length of 5 with only three
    // bytes, and a length of 0xFFFFFFFF. Every case must fail without touching the value.
    const Case cases[] = {
        {FixtureBytes(), "no length at all"},
        {FixtureBytes{0, 0}, "a cut length"},
        {FixtureBytes().U32(5).Chars("abc"), "length 5, three bytes"},
        {FixtureBytes().U32(0xFFFFFFFF).Chars("abc"), "a hostile length"},
    };
    for (const Case& c : cases) {
        cTextOwner owner;
        owner.name = cString("kept");
        owner.title = cStringW(u"kept");
        cSharedStringTable table;
        // Each kind gets its own cFixture because a read consumes the stream.
        cFixture eight(c.bytes);
        EXPECT_FALSE(kName.ReadBinary(&owner, eight.stream, table)) << c.why;
        EXPECT_EQ(Bytes(owner.name), "kept") << c.why;
        cFixture wide(c.bytes);
        EXPECT_FALSE(kTitle.ReadBinary(&owner, wide.stream)) << c.why;
        EXPECT_EQ(Units(owner.title), u"kept") << c.why;
        // A failed 8-bit read enters nothing into the string table.
        EXPECT_EQ(table.Count(), 0) << c.why << ": nothing entered";
    }
}

TEST(PropertyStringBinary, TruncatedOrHostileArraysFailKeepingWhatWasRead)
{
    struct Case {
        FixtureBytes bytes;
        bool sized;
        const char* elements;
        const char* why;
    };
    // A failure while reading the count leaves the old array intact. A failure after the count has
    // been read has already replaced "old", and elements read before the failure are kept.
    const Case cases[] = {
        {FixtureBytes(), true, "old", "no count at all: the array is left alone"},
        {FixtureBytes{0, 0, 0}, true, "old", "a cut count: the array is left alone"},
        {FixtureBytes().U32(3).String8("a").String8("b"), true, "a|b", "count 3, two strings"},
        {FixtureBytes().U32(2).String8("a").U32(9).Chars("bc"), true, "a", "the second string cut"},
        {FixtureBytes().U32(0x40000000).String8("a"), true, "a", "a hostile count, size known"},
        {FixtureBytes().U32(0x7FFFFFFF).String8("a"), false, "a", "a hostile count, size unknown"},
    };
    for (const Case& c : cases) {
        cTextOwner owner;
        owner.keys.PushBack(cString("old"));
        cSharedStringTable table;
        cFixMemoryStream sized(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(sized.Open(StreamRead | StreamNoHeader));
        cUnsizedStream unsized(c.bytes.Bytes());
        // The same bytes are read through either cFixMemoryStream or cUnsizedStream, chosen per
        // case by `sized`.
        cStream& stream = c.sized ? static_cast<cStream&>(sized) : unsized;
        EXPECT_FALSE(kKeys.ReadBinary(&owner, stream, table)) << c.why;
        EXPECT_EQ(ElementTexts(kKeys, owner, "|"), c.elements) << c.why;
        // Capacity is checked as well: even with a declared count of 0x40000000, storage grows
        // only with the elements that actually arrived.
        EXPECT_LE(owner.keys.Capacity(), 4) << c.why << ": storage only for what arrived";
    }
}

TEST(PropertyStringSharing, EqualTextsReadFromAFileShareOneBuffer)
{
    struct Case {
        bool unshared;
        int32_t refCount;
        int32_t entries;
        const char* why;
    };
    const Case cases[] = {
        {false, 3, 1, "two values and the table entry"},
        {true, 1, 0, "attribute 25: each value has its own buffer"},
    };
    // The file stores "barrel" twice, and one table is shared by both reads. Shared, both values
    // hold one buffer with a reference count of 3: two values plus the table entry. With
    // kPropAttrUnsharedText, each read allocates its own buffer and the table stays empty.
    const FixtureBytes file = FixtureBytes().String8("barrel").String8("barrel");
    for (const Case& c : cases) {
        cPropertyString name("Name", &cTextOwner::name);
        if (c.unshared) {
            name.Attributes().Set(kPropAttrUnsharedText);
        }
        cSharedStringTable table;
        cTextOwner first;
        cTextOwner second;
        cFixture in(file);
        ASSERT_TRUE(name.ReadBinary(&first, in.stream, table));
        ASSERT_TRUE(name.ReadBinary(&second, in.stream, table));
        EXPECT_EQ(first.name.Text() == second.name.Text(), !c.unshared) << c.why;
        EXPECT_EQ(second.name.RefCount(), c.refCount) << c.why;
        EXPECT_EQ(table.Count(), c.entries) << c.why;
        EXPECT_EQ(Bytes(second.name), "barrel") << c.why;
    }
}

TEST(PropertyStringSharing, ArrayElementsAndSetterValuesShareToo)
{
    // The label "cone" is followed by an array of three elements: "cone", an empty string and
    // "tyre". The first element finds "cone" already in the table and takes the buffer the setter
    // was given.
    const FixtureBytes file = FixtureBytes().String8("cone").U32(3).String8("cone").U32(0).String8("tyre");
    cSharedStringTable table;
    cTextOwner owner;
    cFixture in(file);
    ASSERT_TRUE(kLabel.ReadBinary(&owner, in.stream, table));
    ASSERT_TRUE(kKeys.ReadBinary(&owner, in.stream, table));
    EXPECT_EQ(owner.labelSets, 1) << "the read value goes through the setter";
    EXPECT_EQ(owner.keys[0].Text(), owner.label.Text()) << "an element shares the setter's value";
    // The count of 3 is the label, keys[0] and the table entry.
    EXPECT_EQ(owner.label.RefCount(), 3);
    EXPECT_EQ(table.Count(), 2) << "\"cone\" and \"tyre\"; the empty string is not entered";
}

// InternText enters a parsed value into the table afterwards, matching what a binary read would
// have done. The label is parsed first and then entered. The key parsed next then finds the same
// text in the table and takes its buffer.
TEST(PropertyStringSharing, InternTextAfterAParseGivesTheSameResultAsARead)
{
    struct Case {
        const char16_t* text;
        bool unshared;
        int32_t refCount;
        int32_t entries;
        const char* why;
    };
    const Case cases[] = {
        {u"oil", false, 3, 1, "the element takes the value's buffer: two holders and the entry"},
        {u"oil", true, 1, 0, "attribute 25: nothing happens"},
        {u"", false, 0, 0, "an empty value is left alone"},
    };
    for (const Case& c : cases) {
        cPropertyString label("Label", &cTextOwner::GetLabel, &cTextOwner::SetLabel);
        cPropertyStringArray keys("Keys", &cTextOwner::keys);
        if (c.unshared) {
            label.Attributes().Set(kPropAttrUnsharedText);
            keys.Attributes().Set(kPropAttrUnsharedText);
        }
        cSharedStringTable table;
        cTextOwner owner;
        label.FromString(&owner, -1, cStringW(c.text));
        label.InternText(table, &owner, -1);
        keys.InsertFromString(&owner, -1, cStringW(c.text));
        keys.InternText(table, &owner, 0);
        // The array holds one element, so interning index 1 is out of range and changes no count.
        keys.InternText(table, &owner, 1);
        EXPECT_EQ(owner.keys[0].RefCount(), c.refCount) << c.why;
        // In the empty case, the expected count is 0 for both the label and the element.
        EXPECT_EQ(owner.label.RefCount(), c.refCount) << c.why;
        EXPECT_EQ(owner.labelSets, 1) << c.why << ": an entered value is not set again";
        EXPECT_EQ(table.Count(), c.entries) << c.why;
    }
}

TEST(PropertyStringCopy, DeepCopyGivesTheCopyItsOwnBufferCopyFromShares)
{
    cTextOwner source;
    source.name = cString("checkpoint");
    source.title = cStringW(u"Lap");
    source.keys.PushBack(cString("a"));
    source.lines.PushBack(cStringW(u"b"));
    cTextOwner copy;
    cObjectCopy context(0);
    // Copy gives every copied value a buffer of its own with a reference count of 1, for both
    // 8-bit and wide kinds and for both single values and array elements.
    kName.Copy(&source, &copy, context, 0);
    kTitle.Copy(&source, &copy, context, 0);
    kKeys.Copy(&source, &copy, context, 0);
    kLines.Copy(&source, &copy, context, 0);
    struct Case {
        const void* copied;
        const void* original;
        int32_t refCount;
        const char* why;
    };
    const Case cases[] = {
        {copy.name.Text(), source.name.Text(), copy.name.RefCount(), "8-bit value"},
        {copy.title.Text(), source.title.Text(), copy.title.RefCount(), "wide value"},
        {copy.keys[0].Text(), source.keys[0].Text(), copy.keys[0].RefCount(), "8-bit element"},
        {copy.lines[0].Text(), source.lines[0].Text(), copy.lines[0].RefCount(), "wide element"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.copied, c.original) << c.why;
        EXPECT_EQ(c.refCount, 1) << c.why;
    }
    EXPECT_EQ(Bytes(copy.name), "checkpoint");
    EXPECT_EQ(ElementTexts(kLines, copy, "|"), "b");

    cTextOwner other;
    // CopyFrom reads the source through kName's location and writes through kLabel's setter. The
    // buffer is shared, not duplicated, so the pointers match.
    kLabel.CopyFrom(&other, &source, kName);
    EXPECT_EQ(other.label.Text(), source.name.Text()) << "CopyFrom reads the source record's location, sharing";
    EXPECT_EQ(other.labelSets, 1) << "and writes through this record's setter";
    // kTitle is a wide record, so CopyFrom ignores it and the label still holds "checkpoint".
    kLabel.CopyFrom(&other, &source, kTitle);
    EXPECT_EQ(Bytes(other.label), "checkpoint") << "a record of another kind is ignored";
}

TEST(PropertyStringCopy, ArraysReplaceTheDestinationOrFillItsExistingElements)
{
    struct Case {
        bool keepCount;
        int32_t destinationCount;
        const char* elements;
        const char* why;
    };
    // Without kPropAttrCopyIntoExisting, the destination is cleared and every source element
    // appended. With it, source elements are assigned by index only up to the destination's
    // current count, and destination elements beyond the source's count stay.
    const Case cases[] = {
        {false, 1, "a|b|c", "cleared and every element appended"},
        {true, 1, "a", "kept count 1: one element assigned"},
        {true, 4, "a|b|c|x", "kept count 4: three assigned, the fourth stays"},
    };
    for (const Case& c : cases) {
        cTextOwner source;
        cTextOwner destination;
        for (const char* key : {"a", "b", "c"}) {
            source.keys.PushBack(cString(key));
        }
        for (int32_t i = 0; i < c.destinationCount; ++i) {
            destination.keys.PushBack(cString("x"));
        }
        cPropertyStringArray keys("Keys", &cTextOwner::keys);
        if (c.keepCount) {
            keys.Attributes().Set(kPropAttrCopyIntoExisting);
        }
        cObjectCopy context(0);
        keys.Copy(&source, &destination, context, 0);
        EXPECT_EQ(ElementTexts(keys, destination, "|"), c.elements) << c.why;
    }
}
