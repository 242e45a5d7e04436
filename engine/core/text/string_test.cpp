/*
 * Unit tests for the narrow cString and wide cStringW values: copy-on-write sharing of a
 * reference-counted buffer, constant-text views with no buffer, views that move inside a buffer,
 * insertion and growth under fixed capacity rules, search, comparison, hashing, case folding and
 * the bytes left by the destructor. Most tests are tables of cases run in a loop, each failure
 * labelled by its case. Text pointers and RefCount are compared to prove when a buffer is shared,
 * reused or replaced. RefCount 0 marks a value that owns no buffer, whether it is empty or views
 * constant text.
 */
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "engine/core/memory/memory_pools.h"

namespace {

// Reads Length characters from Text instead of calling CStr, because a value may hold unterminated
// text and CStr can itself take a private copy. The wide overload below works the same way.
std::string Str(const cString& s)
{
    return std::string(s.Text(), static_cast<std::size_t>(s.Length()));
}

std::u16string Str(const cStringW& s)
{
    return std::u16string(s.Text(), static_cast<std::size_t>(s.Length()));
}

// Every case starts from a buffer shared by two values and checks that the write gives b a buffer
// of its own, leaving a with the old text. Lengthening and then shortening ends at the same text
// but still counts as a write. The pSts case writes the first two characters of ".psts" at index
// 1, so "Hello" becomes "H.plo".
TEST(String, CopySharesTheBufferAndAWriteCopiesIt)
{
    const struct {
        const char* why;
        std::function<void(cString&)> write;
        const char* expected;
    } cases[] = {
        {"append", [](cString& s) { s.AppendCStr("!"); }, "Hello!"},
        {"append chars", [](cString& s) { s.AppendChars("xy", 1); }, "Hellox"},
        {"insert", [](cString& s) { s.Insert(1, "_", 1); }, "H_ello"},
        {"replace a present char", [](cString& s) { s.ReplaceChar('l', 'L'); }, "HeLLo"},
        {"lower-case an upper letter", [](cString& s) { s.ToLower(); }, "hello"},
        {"lengthen, then shorten", [](cString& s) { s.SetLength(7); s.SetLength(5); }, "Hello"},
        {"assign chars", [](cString& s) { s.Assign("abc", 3); }, "abc"},
        {"assign one char", [](cString& s) { s.AssignChar('z'); }, "z"},
        {"make writable", [](cString& s) { s.MakeWritable(); }, "Hello"},
        {"make unique", [](cString& s) { s.MakeUnique(); }, "Hello"},
        {"pSts suffix", [](cString& s) { s.WritePstsSuffix(1, 2); }, "H.plo"},
    };
    for (const auto& c : cases) {
        cString a("Hello");
        cString b = a;
        EXPECT_EQ(a.RefCount(), 2) << c.why;
        EXPECT_EQ(a.Text(), b.Text()) << c.why << ": a copy is the same text";
        c.write(b);
        EXPECT_EQ(Str(b), c.expected) << c.why;
        EXPECT_EQ(Str(a), "Hello") << c.why << ": the source is untouched";
        // b has left the shared buffer, so a's count drops from 2 to 1.
        EXPECT_EQ(a.RefCount(), 1) << c.why << ": the shared count is back to 1";
        EXPECT_NE(a.Text(), b.Text()) << c.why;
    }
}

// Each operation here finds nothing to change, so it must not split the buffer. ToLower sees no
// upper-case letter, Trim sees no space, and CStr finds the constructor's text already terminated.
TEST(String, OperationsThatChangeNothingKeepTheSharedBuffer)
{
    const struct {
        const char* why;
        std::function<void(cString&)> op;
    } cases[] = {
        {"lower-case with no upper letter", [](cString& s) { s.ToLower(); }},
        {"replace a missing char", [](cString& s) { s.ReplaceChar('q', 'x'); }},
        {"terminated text", [](cString& s) { s.CStr(); }},
        {"trim without spaces", [](cString& s) { s.Trim(); }},
        {"append nothing", [](cString& s) { s.AppendCStr(""); }},
    };
    for (const auto& c : cases) {
        cString a("hello");
        cString b = a;
        c.op(b);
        EXPECT_EQ(a.Text(), b.Text()) << c.why;
        EXPECT_EQ(a.RefCount(), 2) << c.why;
    }
}

TEST(String, MoveTakesTheBufferAndEmptiesTheSource)
{
    cString a("moved");
    const char* text = a.Text();
    cString b(static_cast<cString&&>(a));
    EXPECT_EQ(b.Text(), text);
    EXPECT_EQ(b.RefCount(), 1);
    EXPECT_TRUE(a.IsEmpty());
    // A count of 0 on the moved-from value means it holds no buffer at all, not an empty one.
    EXPECT_EQ(a.RefCount(), 0);
    cString c("other");
    c = static_cast<cString&&>(b);
    EXPECT_EQ(Str(c), "moved");
    EXPECT_TRUE(b.IsEmpty());
}

TEST(String, ConstantTextIsViewedWithoutABuffer)
{
    static const char kText[] = "constant/name";
    cString literal;
    // AssignLiteral only points at kText. No buffer is allocated, so RefCount is 0 and CStr
    // returns the same address.
    literal.AssignLiteral(kText);
    EXPECT_EQ(literal.RefCount(), 0);
    EXPECT_EQ(literal.CStr(), kText) << "a terminated view returns the very text";

    cString copy = literal;
    EXPECT_EQ(copy.Text(), kText) << "copying a view copies no characters";

    cString front;
    // Mid of a view is also a view into kText, even though its 8 characters end before kText's
    // terminator.
    literal.Mid(0, 8, front);
    EXPECT_EQ(front.Text(), kText);
    EXPECT_EQ(front.RefCount(), 0);
    // CStr must terminate after "constant", which it cannot do inside constant text. It therefore
    // copies the 8 characters into a private buffer with count 1, as the next checks confirm.
    EXPECT_STREQ(front.CStr(), "constant");
    EXPECT_NE(front.Text(), kText) << "a view ending early takes a private copy to terminate";
    EXPECT_EQ(front.RefCount(), 1);

    cString tail;
    // Count -1 runs to the end of kText, whose own terminator serves, so no copy is made.
    literal.Mid(9, -1, tail);
    EXPECT_EQ(tail.CStr(), kText + 9) << "a view up to the end is already terminated";

    literal.SetLiteral(nullptr);
    EXPECT_TRUE(literal.IsEmpty());
    EXPECT_STREQ(literal.CStr(), "");
}

// Mid takes a negative count, or any count past the end, as the rest of the text, and a start at
// or past the length as empty. Worked: start 2 with count 1000 on "abcde" leaves 5 - 2 = 3
// characters, "cde".
TEST(String, MidSharesTheBufferAndClampsItsRange)
{
    const struct {
        int32_t start;
        int32_t count;
        const char* expected;
        const char* why;
    } cases[] = {
        {2, 0, "", "count 0 is empty"},
        {2, -1, "cde", "negative count takes the rest"},
        {2, 1000, "cde", "count past the end takes the rest"},
        {2, 3, "cde", "count equal to the rest"},
        {1, 2, "bc", "inner range"},
        {5, 1, "", "start at the end is empty"},
        {9, 1, "", "start past the end is empty"},
        {0, -1, "abcde", "whole value"},
    };
    for (const auto& c : cases) {
        cString source("abcde");
        // Starts non-empty to show that Mid replaces the destination's old text.
        cString view("previous");
        source.Mid(c.start, c.count, view);
        EXPECT_EQ(Str(view), c.expected) << c.why;
        // An empty result drops the buffer. A non-empty one points into source's buffer at start,
        // adding a second reference.
        if (view.IsEmpty()) {
            EXPECT_EQ(view.RefCount(), 0) << c.why << ": empty view has no buffer";
        } else {
            EXPECT_EQ(view.Text(), source.Text() + c.start) << c.why << ": no copy";
            EXPECT_EQ(source.RefCount(), 2) << c.why;
        }
    }
}

// DropLeft and Trim only move the start and the length within the same buffer. The bounds checks
// below confirm that no copy was made.
TEST(String, DropLeftAndTrimMoveTheView)
{
    const struct {
        const char* input;
        std::function<void(cString&)> op;
        const char* expected;
        const char* why;
    } cases[] = {
        {"abcdef", [](cString& s) { s.DropLeft(2); }, "cdef", "drop two"},
        {"abc", [](cString& s) { s.DropLeft(3); }, "", "drop all"},
        {"abc", [](cString& s) { s.DropLeft(0); }, "abc", "drop none"},
        {"  ab c  ", [](cString& s) { s.Trim(); }, "ab c", "spaces at both ends"},
        {"\tab ", [](cString& s) { s.Trim(); }, "\tab", "only 0x20 is a space"},
        {"    ", [](cString& s) { s.Trim(); }, "", "all spaces"},
        {"", [](cString& s) { s.Trim(); }, "", "empty"},
    };
    for (const auto& c : cases) {
        cString s(c.input);
        const char* start = s.Text();
        c.op(s);
        EXPECT_EQ(Str(s), c.expected) << c.why;
        if (!s.IsEmpty()) {
            EXPECT_GE(s.Text(), start) << c.why << ": the view moves inside the buffer";
            EXPECT_LT(s.Text(), start + std::strlen(c.input)) << c.why;
        }
    }
}

// A value in each storage state, holding "abc".
enum class eStorage { Literal, Private, PrivateRoomy, Shared, FrontRoom };

// Builds "abc" in one of five layouts so that self-referencing edits meet each: a literal view, a
// tight private buffer, a private buffer with room to grow in place, a buffer shared with keeper,
// and a view with six free bytes before it. keeper is filled only for Shared, where it holds the
// second reference.
cString MakeValue(eStorage storage, cString& keeper)
{
    cString s;
    switch (storage) {
    case eStorage::Literal: s.SetLiteral("abc"); break;
    case eStorage::Private: s = cString("abc"); break;
    case eStorage::PrivateRoomy: s = cString("abc"); s.Reserve(40); break;
    case eStorage::Shared: s = cString("abc"); keeper = s; break;
    case eStorage::FrontRoom: s = cString("xxxxxxabc"); s.DropLeft(6); break;
    }
    return s;
}

// Each edit reads from the value itself, so the original "abc" must be read before the buffer is
// grown, moved or copied. In the Shared layout, keeper must still read "abc".
TEST(String, SelfAppendAndSelfInsertReadTheOriginalText)
{
    const eStorage storages[] = {eStorage::Literal, eStorage::Private, eStorage::PrivateRoomy,
                                 eStorage::Shared, eStorage::FrontRoom};
    for (eStorage storage : storages) {
        cString keeper;
        cString s = MakeValue(storage, keeper);
        s.Append(s);
        EXPECT_EQ(Str(s), "abcabc") << "storage " << int(storage);
        EXPECT_STREQ(s.CStr(), "abcabc");
        if (!keeper.IsEmpty()) {
            EXPECT_EQ(Str(keeper), "abc");
        }

        cString keeper2;
        cString t = MakeValue(storage, keeper2);
        // Inserting "abc" into itself at 1 gives "a" + "abc" + "bc".
        t.InsertInto(t, 1);
        EXPECT_EQ(Str(t), "aabcbc") << "storage " << int(storage);

        cString keeper3;
        cString u = MakeValue(storage, keeper3);
        // The two characters come from inside u's own buffer, which the append may reallocate or
        // shift.
        u.AppendChars(u.Text() + 1, 2);
        EXPECT_EQ(Str(u), "abcbc") << "storage " << int(storage) << ": chars from own buffer";
    }
}

// DropLeft(4) after Reserve(20) leaves four free bytes before "abcdef" and room after it, so each
// insert fits without a new buffer. An insert near the front shifts the head into the front room,
// which shows as the text pointer moving lower.
TEST(String, InsertUsesRoomOnEitherSideOfTheText)
{
    const struct {
        int32_t position;
        const char* chars;
        int32_t count;
        const char* expected;
        bool usesFrontRoom;
        const char* why;
    } cases[] = {
        {0, "XY", 2, "XYabcdef", true, "near the front: room before the text"},
        {5, "XY", 2, "abcdeXYf", false, "near the end: room after the text"},
        {6, "XY", 2, "abcdefXY", false, "at the end"},
        {-1, "XY", 2, "Xabcdef", true, "negative position shortens the count"},
        {-2, "XY", 2, "abcdef", false, "nothing left to insert"},
        {3, "XY", 0, "abcdef", false, "count 0"},
    };
    for (const auto& c : cases) {
        cString s("....abcdef");
        s.Reserve(20);
        s.DropLeft(4);
        const char* before = s.Text();
        int32_t capacity = s.Capacity();
        // A negative position cuts the count by the same amount and inserts at 0. Position -1 with
        // "XY" keeps one character, "X"; position -2 keeps none.
        s.Insert(c.position, c.chars, c.count);
        EXPECT_EQ(Str(s), c.expected) << c.why;
        EXPECT_EQ(s.Capacity(), capacity) << c.why << ": fits, no new buffer";
        EXPECT_EQ(s.Text() < before, c.usesFrontRoom) << c.why;
    }
}

TEST(String, OpenGapMovesBothPartsWhenNeitherSideHasRoom)
{
    cString s("..abcdef");   // capacity 12: front room 2, back room 4 after DropLeft
    s.DropLeft(2);
    ASSERT_EQ(s.Capacity(), 12);
    s.AppendCStr("gh");      // back room 2
    s.Insert(4, "XYZ", 3);   // needs 3: front 2 and back 2 are each too small
    // Neither side alone had room for 3 characters, so both parts moved within the one buffer. The
    // 11 characters still fit the capacity of 12.
    EXPECT_EQ(Str(s), "abcdXYZefgh");
    EXPECT_EQ(s.Capacity(), 12);

    cString grow("abc");
    // "abc" has capacity 7. Inserting 10 characters needs 13, so a new buffer of 13 + 4 = 17 is
    // taken.
    grow.Insert(1, "0123456789", 10);
    EXPECT_EQ(Str(grow), "a0123456789bc");
    EXPECT_EQ(grow.Capacity(), 17) << "new length + 4";
    EXPECT_STREQ(grow.CStr(), "a0123456789bc");
}

// Worked values: "abcde" is 5 + 4 = 9. Appending "abcde" to an empty value gives 2 * 5 + 4 = 14.
// "abc" growing to 8 characters gives 8 + 4 = 12. "abcd" appended to itself gives 2 * 4 + 4 = 12.
// "abc" + "def" is 6 characters plus a terminator, which fits the capacity of 7 in place.
TEST(String, BuffersAreSizedByTheCapacityRules)
{
    const struct {
        const char* why;
        std::function<cString()> make;
        int32_t capacity;
    } cases[] = {
        {"construction: n + 4", [] { return cString("abcde"); }, 9},
        {"one character: 8", [] { cString s; s.AssignChar('x'); return s; }, 8},
        {"append onto empty: 2n + 4", [] { cString s; s.AppendCStr("abcde"); return s; }, 14},
        {"growth by append: n + 4", [] { cString s("abc"); s.AppendCStr("defgh"); return s; }, 12},
        {"self-append: 2n + 4", [] { cString s("abcd"); s.Append(s); return s; }, 12},
        {"append fits in place", [] { cString s("abc"); s.AppendCStr("def"); return s; }, 7},
        {"empty text: no buffer", [] { return cString(""); }, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.make().Capacity(), c.capacity) << c.why;
}

// A private buffer survives narrow Clear with its capacity of 3 + 4 = 7. A shared buffer is
// released, so the other holder keeps sole ownership. The wide value keeps its buffer only through
// ClearKeepBuffer.
TEST(String, ClearKeepsAPrivateBufferOnlyInTheNarrowValue)
{
    cString narrow("abc");
    narrow.Clear();
    EXPECT_EQ(narrow.Capacity(), 7) << "a private buffer is kept";
    EXPECT_TRUE(narrow.IsEmpty());
    EXPECT_STREQ(narrow.CStr(), "");

    cString shared("abc");
    cString other = shared;
    shared.Clear();
    EXPECT_EQ(shared.RefCount(), 0) << "a shared buffer is released";
    EXPECT_EQ(other.RefCount(), 1);

    cStringW wide(u"abc");
    wide.Clear();
    EXPECT_EQ(wide.RefCount(), 0) << "the wide Clear always releases";
    cStringW kept(u"abc");
    kept.ClearKeepBuffer();
    EXPECT_EQ(kept.Capacity(), 7);
}

// Shortening only changes the length, and the terminator is written when CStr asks for it, as
// index 2 shows before and after CStr. Lengthening writes the terminator at the new end at once.
TEST(String, SetLengthShortensWithoutTerminatingUntilCStr)
{
    cString s("abcd");
    s.SetLength(2);
    EXPECT_EQ(s.Length(), 2);
    EXPECT_EQ(s.Text()[2], 'c') << "the third character stays in the buffer";
    EXPECT_STREQ(s.CStr(), "ab");
    EXPECT_EQ(s.Text()[2], '\0');

    s.SetLength(6);
    EXPECT_EQ(s.Length(), 6);
    EXPECT_EQ(s.Text()[6], '\0') << "lengthening terminates after the new characters";
    s.SetLength(0);
    EXPECT_TRUE(s.IsEmpty());
}

// PrepareBuffer gives writable room for n characters, drops the old text and leaves a shared
// holder untouched. Worked: 3 takes a new buffer of 3 + 4 = 7, and 4 reuses it since 7 > 4 + 1. 6
// does not reuse it, because 7 is not above 7, and takes 6 + 4 = 10.
TEST(String, PrepareBufferGivesPrivateRoomWithoutKeepingTheText)
{
    cString s("abcdefgh");
    cString shared = s;
    char* out = s.PrepareBuffer(3);
    std::memcpy(out, "xyz", 3);
    EXPECT_EQ(Str(s), "xyz");
    EXPECT_EQ(Str(shared), "abcdefgh");
    EXPECT_EQ(s.Capacity(), 7);

    char* again = s.PrepareBuffer(4);
    EXPECT_EQ(again, out) << "a private buffer with capacity above n + 1 is reused";
    char* bigger = s.PrepareBuffer(6);
    EXPECT_NE(bigger, out);
    EXPECT_EQ(s.Capacity(), 10);
}

TEST(String, SearchFindsFirstAndLastOccurrences)
{
    const cString s("a/b\\c.a/b");
    const struct {
        int32_t got;
        int32_t expected;
        const char* why;
    } cases[] = {
        {s.Find("a/b"), 0, "first occurrence"},
        {s.Find("b", -1), 2, "measured needle"},
        {s.Find("c.a", 2), 4, "counted needle, a prefix of the text"},
        {s.Find(""), 0, "empty needle"},
        {s.Find("zz"), -1, "missing"},
        {s.Find("a/b\\c.a/b/x"), -1, "needle longer than the value"},
        {s.FindLast("a/b"), 6, "last occurrence"},
        {s.FindLast(""), 9, "empty needle gives the length"},
        {s.FindLast("q"), -1, "missing"},
        {s.FindChar('b'), 2, "first char"},
        {s.FindChar('b', 3), 8, "from an index"},
        {s.FindChar('a', -5), 0, "negative from counts as 0"},
        {s.FindChar('a', 20), -1, "from past the end"},
        {s.FindLastChar('a'), 6, "last char"},
        {s.FindLastChar('a', 5), 0, "at or before from"},
        {s.FindLastChar('a', 99), 6, "from past the end counts as the last index"},
        {s.FindLastPathSeparator(), 7, "slash after backslash"},
        {cString("a/b\\c").FindLastPathSeparator(), 3, "backslash last"},
        {cString("abc").FindLastPathSeparator(), -1, "no separator"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.why;
}

// Compare returns exactly -1, 0 or 1. It orders by unsigned bytes and then by length: 0xE9 sorts
// above 'z' (0x7A), and a proper prefix sorts first.
TEST(String, ComparisonIsByUnsignedBytes)
{
    const struct {
        const char* value;
        const char* other;
        int compare;
        const char* why;
    } cases[] = {
        {"abc", "abc", 0, "equal"},
        {"ab", "abc", -1, "proper prefix is smaller"},
        {"abc", "ab", 1, "longer is greater"},
        {"abc", "abd", -1, "first difference"},
        {"\xE9", "z", 1, "bytes compare unsigned"},
        {"", "", 0, "both empty"},
    };
    for (const auto& c : cases) {
        cString v(c.value);
        EXPECT_EQ(v.Compare(c.other), c.compare) << c.why;
        EXPECT_EQ(v.EqualsCStr(c.other), c.compare == 0) << c.why;
        EXPECT_EQ(v == cString(c.other), c.compare == 0) << c.why;
    }
    // A count of 3 compares against "abc" only, and "abcdef" is longer, so it is greater.
    EXPECT_EQ(cString("abcdef").Compare("abcxyz", 3), 1) << "counted text is a proper prefix";
}

TEST(String, PrefixAndSuffixTests)
{
    const cString name("racegraph_track01.mat");
    EXPECT_TRUE(name.StartsWith(cString("racegraph_")));
    EXPECT_FALSE(cString("race").StartsWith(cString("racegraph_")));
    EXPECT_TRUE(name.EndsWith(".mat"));
    EXPECT_TRUE(name.EndsWith(""));
    EXPECT_FALSE(cString("at").EndsWith(".mat"));
    EXPECT_TRUE(cString(".mat").IsSuffixOf(name));
    EXPECT_FALSE(name.IsSuffixOf(cString(".mat")));
    EXPECT_TRUE(IsRaceGraphName(name));
    // The prefix match is case-sensitive, so the capital R fails.
    EXPECT_FALSE(IsRaceGraphName(cString("Racegraph_x")));
}

TEST(String, HashIsTimes31PlusUnsignedCharacter)
{
    // Reference hash: h = h * 31 + byte over unsigned bytes, wrapping at 32 bits. Worked: "ab" is
    // 97 * 31 + 98 = 3105.
    auto naive = [](const std::string& text) {
        uint32_t h = 0;
        for (unsigned char c : text)
            h = h * 31 + c;
        return h;
    };
    const struct {
        std::string text;
        uint32_t expected;
        const char* why;
    } cases[] = {
        {"", 0, "empty"},
        {"a", 97, "one character"},
        {"ab", 3105, "two characters"},
        {"cObject", naive("cObject"), "seven: one block of four and a remainder"},
        {"\xFF\xFE\x80", naive("\xFF\xFE\x80"), "bytes above 0x7F are unsigned"},
        {std::string(1000, 'z') + "tail", naive(std::string(1000, 'z') + "tail"), "long, wrapping"},
    };
    for (const auto& c : cases) {
        cString s(c.text.data(), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(s.Hash(), c.expected) << c.why;
        std::u16string wide(c.text.begin(), c.text.end());
        for (char16_t& u : wide)
            u = static_cast<unsigned char>(u);
        EXPECT_EQ(cStringW(wide.data(), static_cast<int32_t>(wide.size())).Hash(), c.expected) << c.why;
    }
    EXPECT_EQ(cStringW(u"\xFFFF").Hash(), 0xFFFFu) << "wide units are unsigned";
}

// Constructs a value in raw storage, runs setUp and destroys the value explicitly. It then
// requires every byte of that storage to read 0xFE, whatever the value held.
template <typename Value>
bool DestroyedBytesAreFE(const std::function<void(Value&)>& setUp)
{
    alignas(Value) unsigned char storage[sizeof(Value)];
    Value* value = new (storage) Value;
    setUp(*value);
    value->~Value();
    for (unsigned char byte : storage) {
        if (byte != 0xFE)
            return false;
    }
    return true;
}

TEST(String, DestroyedValueIsFilledWithFE)
{
    EXPECT_TRUE(DestroyedBytesAreFE<cString>([](cString& s) { s = cString("owned"); })) << "own buffer";
    EXPECT_TRUE(DestroyedBytesAreFE<cString>([](cString& s) { s.SetLiteral("view"); })) << "literal view";
    EXPECT_TRUE(DestroyedBytesAreFE<cString>([](cString&) {})) << "empty";
    EXPECT_TRUE(DestroyedBytesAreFE<cStringW>([](cStringW& s) { s = cStringW(u"wide"); })) << "wide";
    cString kept("shared");
    EXPECT_TRUE(DestroyedBytesAreFE<cString>([&](cString& s) { s = kept; })) << "shared buffer";
    // Destroying the copy must also drop its reference, leaving kept as sole owner.
    EXPECT_EQ(kept.RefCount(), 1) << "the destroyed value released its share";
}

TEST(String, NarrowLowerCaseChangesOnlyAToZ)
{
    // '@' and '[' sit just outside 'A'..'Z', and 0xC0 and 0xDE are Latin-1 capitals that the
    // narrow ToLower leaves as they are.
    cString s("AbZ\xC0\xDE[@");
    s.ToLower();
    EXPECT_EQ(Str(s), "abz\xC0\xDE[@");
}

// Wide ToLower folds cased letters across Latin-1, Latin Extended-A, Greek and Cyrillic. U+0178
// maps down to U+00FF, while U+00D7, U+00DF and the uncased units stay. Each case copies the value
// first, to show that the fold splits the shared buffer.
TEST(String, WideLowerCaseUsesTheEngineTable)
{
    const struct {
        std::u16string input;
        std::u16string expected;
        const char* why;
    } cases[] = {
        {u"ABC xyz", u"abc xyz", "ASCII"},
        {u"\u00C0\u00C9\u00DE\u00D7\u00DF", u"\u00E0\u00E9\u00FE\u00D7\u00DF", "Latin-1; multiply sign and sharp s unchanged"},
        {u"\u0178\u0100\u0139\u0141\u017D", u"\u00FF\u0101\u013A\u0142\u017E", "Latin Extended-A"},
        {u"\u0391\u03A9\u0386", u"\u03B1\u03C9\u03AC", "Greek"},
        {u"\u0410\u042F\u0401", u"\u0430\u044F\u0451", "Cyrillic"},
        {u"\u4E2D\u6587", u"\u4E2D\u6587", "uncased"},
    };
    for (const auto& c : cases) {
        cStringW s(c.input.data(), static_cast<int32_t>(c.input.size()));
        cStringW copy = s;
        s.ToLower();
        EXPECT_EQ(Str(s), c.expected) << c.why;
        EXPECT_EQ(Str(copy), c.input) << c.why << ": the shared source is untouched";
    }
}

// Writes the first count characters of ".psts" at position, lengthening the value if they run past
// its end, with count capped at 5. A negative position cuts the count by the same amount and
// writes at 0: -2 with 4 writes ".p", giving ".pr.mat", and -5 with 4 writes nothing.
TEST(String, PstsSuffixOverwritesAMaterialExtension)
{
    const struct {
        const char* input;
        int32_t position;
        int32_t count;
        const char* expected;
        const char* why;
    } cases[] = {
        {"car.mat", 3, 5, "car.psts", "lengthened past the end"},
        {"car.mat", 3, 9, "car.psts", "count capped at 5"},
        {"car.mat", 3, 2, "car.pat", "partial"},
        {"car.mat", -2, 4, ".pr.mat", "negative position shortens the count"},
        {"car.mat", -5, 4, "car.mat", "nothing left"},
    };
    for (const auto& c : cases) {
        cString s;
        s.SetLiteral(c.input);
        s.WritePstsSuffix(c.position, c.count);
        EXPECT_STREQ(s.CStr(), c.expected) << c.why;
    }
}

// The wide value repeats the sharing, append, self-append and literal rules. AssignChars with
// count 0 empties it but keeps the private buffer. StartsWithFFFFFFFF needs eight upper-case 'F'
// units at the front.
TEST(String, WideValuesFollowTheNarrowRules)
{
    cStringW a(u"wide");
    cStringW b;
    b.Assign(a);
    EXPECT_EQ(a.RefCount(), 2);
    b.AppendCStr(u" text");
    EXPECT_EQ(Str(b), u"wide text");
    EXPECT_EQ(a.RefCount(), 1);
    b.Append(b);
    EXPECT_EQ(Str(b), u"wide textwide text");
    b.AssignChars(u"xyz", 0);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_GT(b.Capacity(), 0) << "count 0 keeps the private buffer";
    static const char16_t kLiteral[] = u"literal";
    b.AssignLiteral(kLiteral);
    EXPECT_EQ(b.RefCount(), 0);
    EXPECT_EQ(b.CStr(), kLiteral);
    EXPECT_TRUE(cStringW(u"FFFFFFFF0001").StartsWithFFFFFFFF());
    EXPECT_FALSE(cStringW(u"FFFFFFF").StartsWithFFFFFFFF());
    EXPECT_FALSE(cStringW(u"ffffffff").StartsWithFFFFFFFF());
}

// Compares the first count units and returns -1, 0 or 1 at the first difference. Units compare
// unsigned, so 0xFFFF is above 'a', and any difference past count is ignored.
TEST(String, CompareWideCharsOrdersByFirstDifferingUnit)
{
    const struct {
        std::u16string a;
        std::u16string b;
        int32_t count;
        int expected;
    } cases[] = {
        {u"abc", u"abc", 3, 0},
        {u"abc", u"abd", 3, -1},
        {u"abd", u"abc", 3, 1},
        {u"abX", u"abY", 2, 0},
        {u"\xFFFF", u"a", 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareWideChars(c.a.data(), c.count, c.b.data()), c.expected) << std::string(c.a.begin(), c.a.end());
}

} // namespace
