/*
 * Checks the generator against reference MT19937 outputs and checks seeding and RangeInt's bounds.
 * It also checks that copying the index and the state words continues a sequence, that
 * out-of-range indices regenerate, and that the reflected Index and MT properties carry the
 * generator through text.
 */
#include "engine/core/object/random.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Random, UnseededGeneratorGivesTheReferenceSequenceOfSeed5489)
{
    cRandom random;
    EXPECT_EQ(random.Index(), cRandom::kUnseeded);
    const uint32_t expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (uint32_t value : expected) {
        EXPECT_EQ(random.Next(), value);
    }
    // Draws 6 to 9999 run through many regenerations of the 624 words before the checked draw.
    for (int i = 5; i < 9999; ++i) {
        random.Next();
    }
    EXPECT_EQ(random.Next(), 4123659995u) << "the 10000th output of the reference generator";
}

TEST(Random, SeedRestartsTheSequence)
{
    cRandom random;
    random.Next();
    random.Seed(5489);
    // Seeding sets the index to 624, so the next draw regenerates before it reads a word.
    EXPECT_EQ(random.Index(), cRandom::kStateSize);
    EXPECT_EQ(random.Next(), 3499211612u);

    random.Seed(1);
    EXPECT_EQ(random.Next(), 1791095845u) << "reference first output for seed 1";
}

TEST(Random, RangeIntDrawsOnlyForANonEmptyRange)
{
    struct Case {
        int32_t maximum, minimum, expected;
        bool draws;
        const char* why;
    } cases[] = {
        {5, 5, 5, false, "equal bounds give the minimum"},
        {3, 7, 7, false, "maximum below minimum gives the minimum"},
        {10, 1, 7, true, "1 + (3499211612 >> 1) mod 10"},
        {INT32_MAX, INT32_MIN, INT32_MIN + 1749605806, true, "full 32-bit span does not divide by 0"},
    };
    for (const Case& c : cases) {
        cRandom random;
        EXPECT_EQ(random.RangeInt(c.maximum, c.minimum), c.expected) << c.why;
        // A fresh generator keeps index 625 only if RangeInt never drew.
        EXPECT_EQ(random.Index() != cRandom::kUnseeded, c.draws) << c.why;
    }
}

TEST(Random, CopyingIndexAndStateContinuesTheSequence)
{
    cRandom source;
    // The first draw seeds and regenerates, and draw 625 regenerates again, so 700 draws leave the
    // index at 76.
    for (int i = 0; i < 700; ++i) {
        source.Next();
    }
    cRandom copy;
    // The copy gets the source's index and every state word through the accessor, with no seeding
    // of its own.
    copy.SetIndex(source.Index());
    for (int32_t i = 0; i < cRandom::kStateSize; ++i) {
        uint32_t word = 0;
        source.AccessState(kArrayOpRead, i, &word);
        copy.AccessState(kArrayOpReplace, i, &word);
    }
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(copy.Next(), source.Next()) << "draw " << i;
    }
}

TEST(Random, StateAccessorAnswersTheFixedSizeAndIgnoresOtherRequests)
{
    cRandom random;
    uint32_t word = 77;
    struct Case {
        int32_t op, index, result;
        const char* why;
    } cases[] = {
        {kArrayOpCount, -1, 624, "count"},
        {kArrayOpCapacity, -1, 624, "capacity"},
        {kArrayOpReserve, 5000, 624, "reserve changes nothing"},
        {kArrayOpInsert, -1, 0, "insert is not served"},
        {kArrayOpReplace, 624, 0, "store beyond the state is ignored"},
        {kArrayOpReplace, -1, 0, "negative index is ignored"},
        {kArrayOpRead, 9999, 0, "read beyond the state is ignored"},
    };
    for (const Case& c : cases) {
        // The accessor answers these requests without writing through the pointer, which the check
        // after the loop confirms.
        EXPECT_EQ(random.AccessState(c.op, c.index, &word), c.result) << c.why;
    }
    EXPECT_EQ(word, 77u) << "no ignored request touched the value";

    // Word 623 is the last valid index, so this store is accepted.
    random.AccessState(kArrayOpReplace, 623, &word);
    word = 0;
    random.AccessState(kArrayOpRead, 623, &word);
    EXPECT_EQ(word, 77u);
}

TEST(Random, IndexOutsideTheStateRegeneratesInsteadOfReadingOutOfBounds)
{
    for (int32_t index : {-5, 626, 100000}) {
        cRandom random;
        // The state is seeded so that each bad index regenerates from it; after one draw the index
        // is 1.
        random.Seed(5489);
        random.SetIndex(index);
        EXPECT_EQ(random.Next(), 3499211612u) << "index " << index << " acts as 624";
        EXPECT_EQ(random.Index(), 1);
    }
}

TEST(RandomProperties, IndexIsAnIntegerAtTheMemberAndCarriesTheSequenceOver)
{
    // Each property test finalises the registry before looking up properties and stops if that
    // fails.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cProperty* index = cRandom::Class()->Properties().FindProperty("Index");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetClass(), cPropertyInt::Class());

    cRandom source;
    source.Seed(5489);
    source.Next();
    source.Next();
    // After seeding and two draws, the index is 2.
    const cStringW text = index->ToString(&source, -1);
    EXPECT_EQ(std::u16string(text.Text(), text.Length()), u"2");

    cRandom copy;
    copy.Seed(5489);
    copy.Next();
    // Index 0 points at word 0 of the state already regenerated, so the next draw repeats the
    // first output.
    index->FromString(&copy, -1, cStringW(u"0"));
    EXPECT_EQ(copy.Index(), 0) << "the text reaches the member";
    EXPECT_EQ(copy.Next(), 3499211612u) << "the first word again: the text moved the position back";
    // Restoring index 2 makes the copy's next draw the source's third output.
    index->FromString(&copy, -1, text);
    EXPECT_EQ(copy.Next(), source.Next()) << "the stored position continues the source's sequence";
}

TEST(RandomProperties, IndexThenMtAreTheStoredStateInThatOrder)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cPropertyList& all = cRandom::Class()->Properties().All();
    // The class declares exactly two properties, Index first and MT second.
    ASSERT_EQ(all.Count(), 2);
    EXPECT_TRUE(all[0]->Name().EqualsCStr("Index"));
    EXPECT_TRUE(all[1]->Name().EqualsCStr("MT"));
    EXPECT_EQ(all[1]->GetClass(), cPropertyU32Array::Class());
    EXPECT_TRUE(all[1]->IsArray());
    EXPECT_TRUE(all[1]->HasAttribute(kPropAttrKeepArrayCount)) << "a load fills the 624 words in place";
}

TEST(RandomProperties, MtWordsTravelAsUnsignedTextAndContinueTheSequence)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cProperty* mt = cRandom::Class()->Properties().FindProperty("MT");
    const cProperty* index = cRandom::Class()->Properties().FindProperty("Index");
    ASSERT_NE(mt, nullptr);
    ASSERT_NE(index, nullptr);

    cRandom source;
    for (int i = 0; i < 700; ++i) {
        source.Next();
    }
    ASSERT_EQ(mt->GetCount(&source), cRandom::kStateSize);
    uint32_t high = 4000000000u;
    // 4000000000 is above INT32_MAX, so the text must come out unsigned rather than negative.
    source.AccessState(kArrayOpReplace, 5, &high);
    EXPECT_TRUE(mt->ToString(&source, 5).EqualsCStr(u"4000000000")) << "words above 2^31 are written unsigned";

    cRandom copy;
    // Copying the index text and then each word's text rebuilds the source's position and state.
    index->FromString(&copy, -1, index->ToString(&source, -1));
    for (int32_t i = 0; i < cRandom::kStateSize; ++i) {
        mt->FromString(&copy, i, mt->ToString(&source, i));
    }
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(copy.Next(), source.Next()) << "draw " << i;
    }
}

TEST(RandomProperties, MtKeepsItsSizeWhateverTheTextAsks)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cProperty* mt = cRandom::Class()->Properties().FindProperty("MT");
    ASSERT_NE(mt, nullptr);
    cRandom random;
    // Insert, a store at 624 and remove all fall outside what the accessor serves, so the count
    // stays 624.
    mt->InsertFromString(&random, -1, cStringW(u"5"));
    mt->FromString(&random, 624, cStringW(u"5"));
    mt->RemoveAt(&random, 0);
    EXPECT_EQ(mt->GetCount(&random), cRandom::kStateSize);
    EXPECT_EQ(mt->GetMemoryUsage(&random, nullptr, 0), 0u) << "the accessor answers no memory of its own";
    // A new generator's state is all zero, and none of the requests above changed a word.
    for (int32_t i = 0; i < cRandom::kStateSize; ++i) {
        ASSERT_TRUE(mt->ToString(&random, i).EqualsCStr(u"0")) << "word " << i;
    }
}

}  // namespace
