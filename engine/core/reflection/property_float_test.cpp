/*
 * Tests the float vector properties (one to four components) from the outside. It covers how they
 * parse and write text, how range and scale attributes act on each component, access through a
 * getter and setter, copying between owners, and the checksum. Each case builds a cFloatOwner and
 * a property bound to one of its members, then drives FromString, ToString, Copy or Checksum.
 * Vectors are compared as the strings that Text builds, so two results match when every component
 * agrees to the six decimals that std::to_string writes.
 */
#include "engine/core/reflection/property_float.h"

#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Owner whose members the tested properties bind to. The getter and setter pair lets a test see
// whether access goes through methods instead of the member.
class cFloatOwner : public cObject {
public:
    const float3& GetPosition() const { return position; }
    // Counts its calls, so a test can check that FromString stores through the setter exactly
    // once.
    void SetPosition(const float3& value)
    {
        position = value;
        ++setterCalls;
    }
    // Returns twice the stored value, so the text a property writes shows whether it read through
    // the getter (3 for a stored 1.5) or the member (1.5).
    float GetSpeed() const { return speed * 2.0f; }
    void SetSpeed(float value) { speed = value; }

    float speed = 0.0f;
    float2 size{};
    float3 position{};
    float3 otherPosition{};
    float4 color{};
    int32_t setterCalls = 0;
};

// Gives each component six decimals and commas, so a failed comparison shows all three values.
std::string Text(const float3& v)
{
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
}

}  // namespace

TEST(PropertyFloat3Text, ParsesThreeComponentsWithOneSeparatorEach)
{
    struct Case {
        const char16_t* text;
        float3 expected;
        const char* why;
    };
    // The last three cases trace the parser. Values clamp to ±1e35 and a magnitude below the
    // smallest float becomes 0. In "  2.5e1;x-.5" the ';' ends 25, then 'x' reads 0 and acts as
    // the separator, and "-.5" reads -0.5. A fourth component is dropped.
    const Case cases[] = {
        {u"1, 0.5, -2", {1.0f, 0.5f, -2.0f}, "the written form reads back"},
        {u"1 2 3", {1, 2, 3}, "a blank is a separator"},
        {u"1,2,3", {1, 2, 3}, "a comma without blank"},
        {u"1,,3", {1, 0, 3}, "an empty component is 0"},
        {u"1,2", {1, 2, 0}, "missing components are 0"},
        {u"", {0, 0, 0}, "empty text gives zeros"},
        {u"abc", {0, 0, 0}, "garbage gives zeros"},
        {u"1e40, -1e40, 1e-40", {1e35f, -1e35f, 0}, "huge values clamp to 1e35, tiny ones are 0"},
        {u"  2.5e1;x-.5", {25, 0, -0.5f}, "a character that starts no number reads 0 and is the separator"},
        {u"1, 2, 3, 4", {1, 2, 3}, "extra components are ignored"},
    };
    for (const Case& c : cases) {
        cFloatOwner owner;
        // Starting from 9s proves that a component missing from the text is overwritten with 0
        // rather than left alone.
        owner.position = {9, 9, 9};
        cPropertyFloat3 property("Position", &cFloatOwner::position);
        property.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(Text(owner.position), Text(c.expected)) << c.why;
    }
}

TEST(PropertyFloatText, EachWidthReadsAndWritesItsOwnComponents)
{
    cFloatOwner owner;
    // Five numbers are more than any width takes, so each property must stop after its own
    // component count.
    const cStringW text(u"1 2 3 4 5");
    cPropertyFloat speed("Speed", &cFloatOwner::speed);
    cPropertyFloat2 size("Size", &cFloatOwner::size);
    cPropertyFloat3 position("Position", &cFloatOwner::position);
    cPropertyFloat4 color("Color", &cFloatOwner::color);
    struct Case {
        const cProperty& property;
        const char* expected;
    };
    const Case cases[] = {
        {speed, "1"},
        {size, "1, 2"},
        {position, "1, 2, 3"},
        {color, "1, 2, 3, 4"},
    };
    // All four properties share one owner but bind different members, so each ToString reads back
    // only what its own FromString stored.
    for (const Case& c : cases) {
        c.property.FromString(&owner, -1, text);
        EXPECT_EQ(Narrow(c.property.ToString(&owner, -1)), c.expected) << c.property.Name().Text();
    }
}

TEST(PropertyFloat3Text, WritesNormalisedComponentsJoinedByCommaAndBlank)
{
    struct Case {
        float3 value;
        const char* text;
        const char* display;  // null: not checked
        const char* why;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    // A null display field skips the display check, as for the huge case. In the last case 0.126
    // is written in full as text but rounds to 0.13 on display.
    const Case cases[] = {
        {{1, 0.5f, -2}, "1, 0.5, -2", "1, 0.5, -2", "joined by comma and blank"},
        {{huge, -huge, 0}, "1e+35, -1e+35, 0", nullptr, "huge magnitudes are written as 1e35"},
        {{nan, 1e-36f, 0.1f}, "0, 0, 0.1", "0, 0, 0.1", "NaN and tiny magnitudes are written as 0"},
        {{0.126f, 2.5f, 3}, "0.126, 2.5, 3", "0.13, 2.5, 3", "display rounds to 2 decimals and strips zeros"},
    };
    for (const Case& c : cases) {
        cFloatOwner owner;
        owner.position = c.value;
        cPropertyFloat3 property("Position", &cFloatOwner::position);
        EXPECT_EQ(Narrow(property.ToString(&owner, -1)), c.text) << c.why;
        if (c.display != nullptr) {
            EXPECT_EQ(Narrow(property.ToDisplayString(&owner, -1)), c.display) << c.why;
        }
    }
}

TEST(PropertyFloat3Text, ConstraintsAndScaleApplyToEachComponent)
{
    // A NaN scale marks a case with no scale attribute, and a range id of 0 a case with no range.
    // A real scale of 0 is still inserted, to show it is ignored.
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int32_t rangeId;  // 0: none
        float low, high, scale;
        const char16_t* text;
        float3 stored;
        const char* written;
        const char* why;
    };
    // Wrap cases: -90 becomes 270 and 725 becomes 5 (725 - 720), and 360 wraps to 0, so the high
    // end is excluded. Clamp-then-scale case: 40 clamps to 10 and is stored as 10 × 0.5 = 5, then
    // written back as 5 / 0.5 = 10. The value -4 clamps to 0.
    const Case cases[] = {
        {kPropAttrWrapRange, 0, 360, kNone, u"-90, 725, 360", {270, 5, 0}, "270, 5, 0", "every component wraps"},
        {kPropAttrClampRange, 0, 1, kNone, u"1.5, -2, 0.5", {1, 0, 0.5f}, "1, 0, 0.5", "every component clamps"},
        {0, 0, 0, 0.5f, u"250, 500, -1000", {125, 250, -500}, "250, 500, -1000",
         "text is multiplied by the scale, stored values divided by it"},
        {kPropAttrClampRange, 0, 10, 0.5f, u"40, 4, -4", {5, 2, 0}, "10, 4, 0", "clamped before scaling"},
        {0, 0, 0, 0, u"4, 5, 6", {4, 5, 6}, "4, 5, 6", "a scale of 0 is ignored both ways"},
    };
    for (const Case& c : cases) {
        cFloatOwner owner;
        cPropertyFloat3 property("Position", &cFloatOwner::position);
        // The attributes are declared in the loop body beside the property, so the pointers
        // inserted below stay valid for the whole case.
        cAttributeVec2 range(c.rangeId, c.low, c.high);
        cAttributeFloat scale(kPropAttrScale, c.scale);
        if (c.rangeId != 0) {
            property.Attributes().Insert(&range);
        }
        if (!std::isnan(c.scale)) {
            property.Attributes().Insert(&scale);
        }
        property.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(Text(owner.position), Text(c.stored)) << c.why;
        EXPECT_EQ(Narrow(property.ToString(&owner, -1)), c.written) << c.why;
    }
}

TEST(PropertyFloatLocation, GetterAndSetterAreUsedWhenDeclared)
{
    cFloatOwner owner;
    // Here the getter and setter are bound instead of the member, so FromString must call
    // SetPosition and ToString must call GetPosition.
    cPropertyFloat3 position("Position", &cFloatOwner::GetPosition, &cFloatOwner::SetPosition);
    position.FromString(&owner, -1, cStringW(u"1, 2, 3"));
    EXPECT_EQ(owner.setterCalls, 1);
    EXPECT_EQ(Narrow(position.ToString(&owner, -1)), "1, 2, 3");

    cPropertyFloat speed("Speed", &cFloatOwner::GetSpeed, &cFloatOwner::SetSpeed);
    speed.FromString(&owner, -1, cStringW(u"1.5"));
    EXPECT_EQ(owner.speed, 1.5f);
    EXPECT_EQ(Narrow(speed.ToString(&owner, -1)), "3") << "read through the getter, which doubles";
}

TEST(PropertyFloatCopy, CopyAndCopyFromMoveTheValueBetweenLocations)
{
    cFloatOwner source;
    cFloatOwner destination;
    source.position = {1, 2, 3};
    source.otherPosition = {4, 5, 6};
    cPropertyFloat3 position("Position", &cFloatOwner::position);
    cPropertyFloat3 other("Other", &cFloatOwner::otherPosition);
    cPropertyFloat4 color("Color", &cFloatOwner::color);
    // No fix-up copies are registered in this context, so Copy can only carry the plain value
    // across.
    cObjectCopy context(0);

    position.Copy(&source, &destination, context, 0);
    EXPECT_EQ(Text(destination.position), Text({1, 2, 3})) << "Copy: same location";

    // CopyFrom reads through the given source property, here otherPosition, and writes through its
    // own member, position.
    position.CopyFrom(&destination, &source, other);
    EXPECT_EQ(Text(destination.position), Text({4, 5, 6})) << "CopyFrom: read through the source record";

    // A source property of another vector width is ignored, so destination keeps the values from
    // the previous step.
    position.CopyFrom(&destination, &source, color);
    EXPECT_EQ(Text(destination.position), Text({4, 5, 6})) << "CopyFrom a record of another kind does nothing";
}

TEST(PropertyFloatChecksum, IsTheHashOfTheText)
{
    cFloatOwner owner;
    owner.position = {1, 0.5f, -2};
    owner.speed = 0.25f;
    cPropertyFloat3 position("Position", &cFloatOwner::position);
    cPropertyFloat speed("Speed", &cFloatOwner::speed);
    // The expected constants tie each checksum to the property's written text, so a change in
    // number formatting changes them.
    cNoObjects checksummer;
    EXPECT_EQ(position.Checksum(&owner, checksummer), 0x76A0BB8Bu) << "hash of \"1, 0.5, -2\"";
    EXPECT_EQ(speed.Checksum(&owner, checksummer), 0x001684C1u) << "hash of \"0.25\"";
}
