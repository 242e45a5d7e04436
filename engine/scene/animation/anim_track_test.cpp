/*
 * Tests the layout arithmetic, key counting, colour and rotation decoding, the split between keyed
 * and constant components, and the refusal of tracks whose words or ids do not fit. Each track is
 * built with the test-support helpers and held for one test body by cTrackHolder.
 */
#include "engine/scene/animation/anim_track.h"

#include "engine/scene/animation/anim_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A track made and released around one test body.
struct cTrackHolder {
    cAnimTrack* track;
    // The helpers return tracks with a count of 0, so the holder takes the first reference.
    // Releasing in the destructor also covers an ASSERT that returns early.
    explicit cTrackHolder(cAnimTrack* made) : track(made) { track->AddRef(); }
    ~cTrackHolder() { track->Release(); }
    cAnimTrack* operator->() const { return track; }
};

}  // namespace

TEST(AnimTrack, LayoutCountsFollowTheChannelBits)
{
    // Each case pairs channel bits with the expected counts. For constant rotation, visibility and
    // alpha, the constants are 3 + 1 + 1 = 5.
    struct Case {
        uint32_t keyType, animType;
        int32_t keyWords, constantWords;
        const char* why;
    } cases[] = {
        {0, 0, 0, 0, "no channels"},
        {kAnimRotation, 0, 1, 6, "keyed rotation: packed word, six quantisation floats"},
        {kAnimVisibility, 0, 1, 0, "keyed visibility shares the packed word"},
        {kAnimRotation | kAnimVisibility, 0, 1, 6, "rotation and visibility in one packed word"},
        {kAnimColor, 0, 1, 0, "keyed colour: one packed colour"},
        {kAnimColor | kAnimAlpha, 0, 1, 0, "colour and alpha share the packed colour"},
        {kAnimTranslation | kAnimScale, 0, 6, 0, "one float per keyed component"},
        {0, kAnimRotation | kAnimVisibility | kAnimAlpha, 0, 5, "constant rotation, visibility, colour"},
        {kAnimTranslateX, kAnimTranslateY | kAnimTranslateZ, 1, 2, "mixed translation group"},
        {kAnimRotation | kAnimColor | kAnimTranslation, kAnimScale, 5, 9, "a full track"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimKeyWords(c.keyType), c.keyWords) << c.why;
        EXPECT_EQ(AnimConstantWords(c.keyType, c.animType), c.constantWords) << c.why;
    }
}

TEST(AnimTrack, KeyCountIsTheWordsAfterTheConstantsPerKey)
{
    // Three keys of translation (3 words each) after nothing constant, one odd word left over.
    cAnimWords data;
    for (int i = 0; i < 3; ++i) {
        data.Floats({float(i), 0, 0});
    }
    // This word is shorter than a key, and integer division drops it: (10 - 0) / 3 = 3.
    data.Word(0);
    cTrackHolder keyed(MakeTrack(0, kAnimTranslation, 0, data));
    EXPECT_EQ(keyed->KeyWords(), 3);
    EXPECT_EQ(keyed->ConstantWords(), 0);
    EXPECT_EQ(keyed->KeyCount(), 3);

    // Three scale floats minus three constants leaves 0 keys, yet the words still hold the
    // constants plus a zero-word key, so the track has data.
    cTrackHolder constant(MakeTrack(0, 0, kAnimScale, cAnimWords().Floats({2, 2, 2})));
    EXPECT_EQ(constant->KeyCount(), 0) << "without key words: the words minus the constants";
    EXPECT_TRUE(constant->HasData());
}

TEST(AnimTrack, PackedColourSamplesAsUnitFloats)
{
    cTrackHolder track(MakeTrack(0, kAnimColor | kAnimAlpha, 0, cAnimWords().Packed(255, 128, 0, 255)));
    cAnimSample sample{};
    EXPECT_EQ(track->Sample(0, 1.0f, sample), kAnimColor | kAnimAlpha);
    EXPECT_FLOAT_EQ(sample.color.x, 1.0f);
    EXPECT_NEAR(sample.color.y, 0.50196f, 1e-5f);
    EXPECT_EQ(sample.color.z, 0.0f);
    EXPECT_FLOAT_EQ(sample.color.w, 1.0f);

    EXPECT_EQ(track->Sample(0, 0.5f, sample), kAnimColor | kAnimAlpha);
    // 255 * 0.5 / 255 gives 0.5, showing the weight applies after the byte scaling.
    EXPECT_FLOAT_EQ(sample.color.x, 0.5f) << "outputs are scaled by the weight";
}

TEST(AnimTrack, QuantisedRotationKeysDequantiseLinearly)
{
    // x = byte0 * 0.01 - 1, y = byte1 * 0.002, z = 0; byte 3 is the visibility.
    cAnimWords data;
    data.Floats({-1.0f, 0.01f, 0.0f, 0.002f, 0.0f, 0.0f});
    // Key 1 traces to x = 100 * 0.01 - 1 = 0, y = 250 * 0.002 = 0.5 and w = sqrt(0.75). Key 2
    // gives x = -1, leaving w = 0.
    data.Packed(100, 0, 0, 1).Packed(100, 250, 0, 0).Packed(0, 0, 0, 1);
    cTrackHolder track(MakeTrack(0, kAnimRotation | kAnimVisibility, 0, data));
    ASSERT_EQ(track->KeyCount(), 3);

    struct Case {
        int32_t frame;
        float x, y, w;
        uint32_t visibility;
        const char* why;
    } cases[] = {
        {0, 0.0f, 0.0f, 1.0f, 1, "first key: identity"},
        {1, 0.0f, 0.5f, std::sqrt(0.75f), 0, "second key"},
        {2, -1.0f, 0.0f, 0.0f, 1, "nothing left for w: 0"},
        {7, -1.0f, 0.0f, 0.0f, 1, "past the last key: the last key"},
        {-3, 0.0f, 0.0f, 1.0f, 1, "below the first key: the first key"},
    };
    // Frames 7 and -3 exercise the clamping: 7 plays the last of the three keys, and -3 plays key
    // 0.
    for (const Case& c : cases) {
        cAnimSample sample{};
        EXPECT_EQ(track->Sample(c.frame, 1.0f, sample), kAnimRotation | kAnimVisibility) << c.why;
        EXPECT_NEAR(sample.rotation.x, c.x, 1e-5f) << c.why;
        EXPECT_NEAR(sample.rotation.y, c.y, 1e-5f) << c.why;
        EXPECT_NEAR(sample.rotation.w, c.w, 1e-5f) << c.why;
        EXPECT_EQ(sample.visibility, c.visibility) << c.why;
    }
}

TEST(AnimTrack, KeyedAndConstantComponentsComeFromTheirOwnWords)
{
    // Constants: rotation x, y, z; visibility; colour; translation y, z. Keys: translation x,
    // then scale x, y, z.
    cAnimWords data;
    // Seven constant words in layout order: rotation (0, 0.6, 0), visibility 1, a colour with blue
    // 255 and alpha 51, then translation y and z. Two keys of four words follow: translation x,
    // then scale x, y, z.
    data.Floats({0.0f, 0.6f, 0.0f}).Word(1).Packed(0, 0, 255, 51).Floats({2.0f, 3.0f});
    data.Floats({10.0f, 1.0f, 2.0f, 3.0f}).Floats({20.0f, 4.0f, 5.0f, 6.0f});
    const uint32_t keyed = kAnimTranslateX | kAnimScale;
    const uint32_t constant = kAnimRotation | kAnimVisibility | kAnimColor | kAnimAlpha | kAnimTranslateY | kAnimTranslateZ;
    cTrackHolder track(MakeTrack(0, keyed, constant, data));
    // (15 words - 7 constants) / 4 words per key = 2 keys.
    ASSERT_EQ(track->KeyCount(), 2);

    cAnimSample sample{};
    EXPECT_EQ(track->Sample(1, 1.0f, sample), keyed | constant);
    EXPECT_NEAR(sample.rotation.y, 0.6f, 1e-6f);
    // w = sqrt(1 - 0.6 * 0.6) = 0.8.
    EXPECT_NEAR(sample.rotation.w, 0.8f, 1e-6f);
    EXPECT_EQ(sample.visibility, 1u);
    EXPECT_FLOAT_EQ(sample.color.z, 1.0f);
    // Alpha 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(sample.color.w, 0.2f);
    // Frame 1 reads the second key, so translation x and the scale come from it while translation
    // y and z stay on their constants.
    EXPECT_EQ(sample.translation.x, 20.0f);
    EXPECT_EQ(sample.translation.y, 2.0f);
    EXPECT_EQ(sample.translation.z, 3.0f);
    EXPECT_EQ(sample.scale.x, 4.0f);
    EXPECT_EQ(sample.scale.z, 6.0f);
}

TEST(AnimTrack, TracksThatCannotHoldTheirLayoutHaveNoData)
{
    struct Case {
        uint32_t trackId, keyType, animType;
        cAnimWords data;
        const char* why;
    } cases[] = {
        {0, kAnimTranslation, 0, cAnimWords(), "no words"},
        {0, kAnimRotation, 0, cAnimWords().Floats({0, 0, 0, 0, 0}), "fewer words than the constants"},
        {0, kAnimRotation, 0, cAnimWords().Floats({0, 0, 0, 0, 0, 0}), "the constants but not one key"},
        {0, 0, kAnimScale, cAnimWords().Floats({1, 1}), "constants without keys cut short"},
        {0, kAnimColor, kAnimColor, cAnimWords().Word(0).Word(0), "a channel keyed and constant"},
        {0, kAnimTranslateX, 0, cAnimWords().Float(1), "a translation group not whole"},
        {0, 0, kAnimScaleY, cAnimWords().Float(1), "a scale group not whole"},
        {0xffffffffu, kAnimVisibility, 0, cAnimWords().Word(1), "a TrackID at the top of the range"},
        {kAnimTrackIdLimit, kAnimVisibility, 0, cAnimWords().Word(1), "the first TrackID refused"},
    };
    // Each case breaks one rule: too few words for the constants plus a key (5 or 6 of 7, 2 of 3),
    // overlapping masks, a partial group, or an id too large. Each must read as no data, so
    // KeyCount and Sample both report 0.
    for (const Case& c : cases) {
        cTrackHolder track(MakeTrack(c.trackId, c.keyType, c.animType, c.data));
        cAnimSample sample{};
        EXPECT_FALSE(track->HasData()) << c.why;
        EXPECT_EQ(track->KeyCount(), 0) << c.why;
        EXPECT_EQ(track->Sample(0, 1.0f, sample), 0u) << c.why;
    }
    // 4095 is accepted while 4096 is refused, pinning the bound from both sides.
    cTrackHolder largest(MakeTrack(kAnimTrackIdLimit - 1, kAnimVisibility, 0, cAnimWords().Word(1)));
    EXPECT_TRUE(largest->HasData()) << "the largest TrackID accepted";
}
