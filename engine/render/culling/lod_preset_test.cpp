/*
 * Tests c3DLODPreset's authored defaults and both factor rules of ComputeLODFactor: the distance
 * rule for a box larger than DistanceSwitchSize, and the screen-size rule otherwise. Also covers
 * the zero result behind or beside the camera, the four-slot ratio array read through LevelOf, and
 * the reflected "Ratio" property's string, binary and replace paths. Each test builds its own
 * preset, so no state passes between tests.
 */
#include "engine/render/culling/lod_preset.h"

#include <gtest/gtest.h>

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/property_float_array.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/property_helpers.h"

#include <bit>
#include <cmath>

namespace {

// A camera at `eye` looking along +z.
mat4x3 CameraAt(float3 eye)
{
    // The identity rotation keeps the camera looking along +z; only the translation column is set,
    // which puts the eye at `eye`.
    mat4x3 world = kMat4x3Identity;
    Mat4x3SetColumn(world, 3, eye);
    return world;
}

// In column-vector form the fourth row copies view-space z into w, so clip w is the depth along +z
// and is zero or negative at or behind the eye.
constexpr mat4x4 kProjection{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}}};

}  // namespace

TEST(LODPreset, DefaultsAreTheAuthoredOnes)
{
    c3DLODPreset preset;
    EXPECT_EQ(preset.DistanceSwitchSize, 50000.0f);
    EXPECT_EQ(preset.DistanceMultiplyAndAdd.x, 6000.0f);
    EXPECT_EQ(preset.DistanceMultiplyAndAdd.y, -4500.0f);
    // Compared bit for bit, so the test pins the exact stored float rather than a rounded decimal.
    EXPECT_EQ(std::bit_cast<uint32_t>(preset.Drop), 0x3F7FDF3Bu);
    EXPECT_EQ(preset.RatioCount(), 0);
}

TEST(LODPreset, TheDistanceRuleGivesThreeQuartersAtHalfADiagonalAndIsCappedAtDrop)
{
    c3DLODPreset preset;
    // At 60000 units on x the box is larger than DistanceSwitchSize (50000), so the distance rule
    // applies.
    const c3DLocalBox box{{-30000, -5, -5}, {30000, 5, 5}};   // 60000 units on one axis
    // Half the box diagonal: the 200 is the squares of the two 10-unit axes.
    const float halfDiagonal = 0.5f * std::sqrt(60000.0f * 60000.0f + 200.0f);
    struct Case {
        float distance;
        float factor;
    };
    // The expected values climb 1/6000 per unit of distance: 0.75 + 1497/6000 = 0.9995, which is
    // Drop. Farther than that stays at Drop, and 5000 units nearer, 0.75 - 5000/6000 is negative
    // and gives 0.
    const Case cases[] = {
        {halfDiagonal, 0.75f},
        {halfDiagonal + 1497.0f, 0.9995f},
        {halfDiagonal + 3000.0f, 0.9995f},     // capped: never dropped under this rule
        {halfDiagonal - 5000.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Starts at -1, so a path that left it untouched would fail the squared-distance check.
        float distanceSq = -1;
        // The node sits at the origin and the camera on the -z axis looks at the box centre, so
        // the eye-to-centre distance is exactly c.distance.
        const float factor = c3DLODPreset::ComputeLODFactor(kMat4x3Identity, CameraAt({0, 0, -c.distance}),
                                                            kProjection, preset, box, &distanceSq);
        EXPECT_NEAR(factor, c.factor, 1e-4f) << c.distance;
        // A relative tolerance, because squares near 1e9 cannot be matched to an absolute one in
        // float.
        EXPECT_NEAR(distanceSq, c.distance * c.distance, c.distance * c.distance * 1e-5f);
        EXPECT_LE(preset.LevelOf(factor), preset.RatioCount()) << "never above Drop";
    }
}

TEST(LODPreset, BehindOrBesideTheCameraTheFactorIsZeroAndNoDistanceIsGiven)
{
    c3DLODPreset preset;
    const c3DLocalBox box{{-1, -1, -1}, {1, 1, 1}};
    // An eye at z = 10 looking +z has the box behind it; an eye at x = 10 has it to the side.
    for (const float3 eye : {float3{0, 0, 10}, float3{10, 0, 0}}) {
        float distanceSq = -1;
        EXPECT_EQ(c3DLODPreset::ComputeLODFactor(kMat4x3Identity, CameraAt(eye), kProjection, preset, box, &distanceSq),
                  0.0f);
        // Still -1, which shows no distance was written.
        EXPECT_EQ(distanceSq, -1.0f);
    }
}

TEST(LODPreset, TheScreenSizeRuleShrinksWithDistanceAndScale)
{
    c3DLODPreset preset;
    // A 10-unit cube is far below DistanceSwitchSize, so the screen-size rule applies.
    const c3DLocalBox box{{-5, -5, -5}, {5, 5, 5}};
    // A null `distanceSq` is accepted when the distance is not wanted.
    const float near = c3DLODPreset::ComputeLODFactor(kMat4x3Identity, CameraAt({0, 0, -100}), kProjection, preset,
                                                      box, nullptr);
    const float far = c3DLODPreset::ComputeLODFactor(kMat4x3Identity, CameraAt({0, 0, -1000}), kProjection, preset,
                                                     box, nullptr);
    // At 100 units the expected factor is 1 - 0.021 = 0.979.
    EXPECT_NEAR(near, 1.0f - 0.7f * 300.0f / 10000.0f, 1e-5f);
    EXPECT_GT(far, near) << "a farther object has a larger factor";
    // At 6 units the eye is 1 unit from the box's near face at z = -5, and the result is clamped
    // to 0.
    EXPECT_EQ(c3DLODPreset::ComputeLODFactor(kMat4x3Identity, CameraAt({0, 0, -6}), kProjection, preset, box, nullptr),
              0.0f)
        << "a negative factor is 0";
}

TEST(LODPreset, RatiosHoldFourValuesAndPickTheLevel)
{
    c3DLODPreset preset;
    // Traced: append 0.5 gives [0.5]; append 0.9 gives [0.5, 0.9]; 0.2 at 0 gives [0.2, 0.5, 0.9].
    // Index 7 lies past the count of 3 and is refused. Index 3 equals the count and appends 0.95;
    // a fifth value finds the array full.
    EXPECT_EQ(preset.InsertRatio(0.5f, -1), 0);
    EXPECT_EQ(preset.InsertRatio(0.9f, -1), 1);
    EXPECT_EQ(preset.InsertRatio(0.2f, 0), 0);
    EXPECT_EQ(preset.InsertRatio(0.3f, 7), -1) << "beyond the end";
    EXPECT_EQ(preset.InsertRatio(0.95f, 3), 3);
    EXPECT_EQ(preset.InsertRatio(0.99f, -1), -1) << "a fifth value is refused";
    ASSERT_EQ(preset.RatioCount(), 4);
    EXPECT_EQ(preset.Ratio(1), 0.5f);
    // Against [0.2, 0.5, 0.9, 0.95]: 0.1 gives 0. 0.2 gives 1, since a ratio equal to the factor
    // is not greater. 0.6 gives 2. 0.97 gives 4, as no ratio is greater. 0.9996 lies above Drop
    // and gives -1.
    const struct {
        float factor;
        int32_t level;
    } levels[] = {{0.1f, 0}, {0.2f, 1}, {0.6f, 2}, {0.97f, 4}, {0.9996f, -1}};
    for (const auto& l : levels)
        EXPECT_EQ(preset.LevelOf(l.factor), l.level) << l.factor;
}

TEST(LODPreset, TheReflectedRatiosHoldFourAndAFifthIsReadButIgnored)
{
    // The registry is finalized before the class's property table is queried.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cClassPropertyTable& properties = c3DLODPreset::Class()->Properties();
    for (const char* name : {"Name", "GlobalID", "DistanceSwitchSize", "DistanceMultiplyAndAdd", "Drop", "Ratio"})
        EXPECT_NE(properties.FindProperty(name), nullptr) << name;
    const auto* ratio = static_cast<const cPropertyFloatArray*>(properties.FindProperty("Ratio"));
    ASSERT_NE(ratio, nullptr);

    c3DLODPreset typed;
    // Index -1 appends each value; the fifth is ignored. ElementTexts prints 0.3 as 0.30000001,
    // enough digits to give back the stored float.
    for (const char16_t* text : {u"0.1", u"0.2", u"0.3", u"0.4", u"0.5"})
        ratio->InsertFromString(&typed, -1, cStringW(text));
    EXPECT_EQ(ElementTexts(*ratio, typed), "0.1 | 0.2 | 0.30000001 | 0.40000001");
    EXPECT_EQ(ratio->GetCapacity(&typed), 4);

    // The stream holds a count of 5, five floats, then a marker word that must be the next thing
    // read.
    FixtureBytes bytes;
    bytes.U32(5);
    for (float value : {0.25f, 0.5f, 0.75f, 0.875f, 0.9375f})
        bytes.U32(std::bit_cast<uint32_t>(value));
    bytes.U32(0xC0FFEE);
    c3DLODPreset loaded;
    cFixMemoryStream stream(bytes.Data(), bytes.Size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    // Returns true even though only four values fit; the fifth is read and discarded, so the
    // stream stays aligned for the marker.
    EXPECT_TRUE(ratio->ReadBinary(&loaded, stream)) << "five stored values read in full";
    ASSERT_EQ(loaded.RatioCount(), 4);
    EXPECT_EQ(loaded.Ratio(3), 0.875f);
    uint32_t next = 0;
    EXPECT_TRUE(stream.ReadU32(next));
    EXPECT_EQ(next, 0xC0FFEEu) << "the fifth value's bytes are consumed, not left for the next property";

    // Index 3 is below the count and is replaced; index 4 equals the count of 4 and is ignored.
    ratio->FromString(&loaded, 3, cStringW(u"0.5"));
    ratio->FromString(&loaded, 4, cStringW(u"0.1"));
    EXPECT_EQ(ElementTexts(*ratio, loaded), "0.25 | 0.5 | 0.75 | 0.5") << "replaced within the four only";
}
