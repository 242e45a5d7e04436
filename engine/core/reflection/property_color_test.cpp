/*
 * Tests the text round trip of cPropertyColor. Each case parses a string into a fresh owner, then
 * checks the stored bytes and the text written back. A second test checks that a clamp attribute
 * is ignored and that getter and setter accessors reach the field.
 */
#include "engine/core/reflection/property_color.h"

#include "engine/core/reflection/attribute.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class cColorOwner : public cObject {
public:
    const cColor& GetTint() const { return tint; }
    void SetTint(const cColor& value) { tint = value; }

    cColor tint{};
};

}  // namespace

TEST(PropertyColorText, FourAutomaticBaseNumbersClampedToBytesInMemoryOrder)
{
    struct Case {
        const char16_t* text;
        cColor bytes;
        const char* written;
        const char* why;
    };
    // Each row holds the input text, the expected bytes in memory order, the text written back and
    // the reason printed on failure. For example, 300 and 256 become 255 and -5 becomes 0.
    const Case cases[] = {
        {u"255, 128, 0, 300", {{0xFF, 0x80, 0x00, 0xFF}}, "255, 128, 0, 255", "above 255 clamps to 255"},
        {u"0x10 0x20 0x30 0x40", {{16, 32, 48, 64}}, "16, 32, 48, 64", "hexadecimal, one blank separates"},
        {u"010,-5,255,256", {{8, 0, 255, 255}}, "8, 0, 255, 255", "leading 0 is octal; negatives clamp to 0"},
        {u"1, 2", {{1, 2, 0, 0}}, "1, 2, 0, 0", "missing numbers read as 0"},
        {u"", {{0, 0, 0, 0}}, "0, 0, 0, 0", "empty text"},
        {u"red", {{0, 0, 0, 0}}, "0, 0, 0, 0", "no number"},
        {u"99999999999, 1, 2, 3", {{255, 1, 2, 3}}, "255, 1, 2, 3", "a huge number saturates, then clamps"},
    };
    for (const Case& c : cases) {
        cColorOwner owner;
        const cPropertyColor tint("Tint", &cColorOwner::tint);
        tint.FromString(&owner, -1, cStringW(c.text));
        EXPECT_EQ(owner.tint, c.bytes) << c.why;
        EXPECT_EQ(Narrow(tint.ToString(&owner, -1)), c.written) << c.why;
    }
}

TEST(PropertyColorText, RangesDoNotApplyAndGetterAndSetterPassTheColour)
{
    cColorOwner owner;
    cPropertyColor tint("Tint", &cColorOwner::GetTint, &cColorOwner::SetTint);
    // A 0 .. 10 clamp range would turn 200 into 10 if it applied; expecting 200 shows that the
    // colour property ignores it.
    cAttributeVec2 clamp(kPropAttrClampRange, 0, 10);
    tint.Attributes().Insert(&clamp);
    tint.FromString(&owner, -1, cStringW(u"200, 100, 50, 25"));
    EXPECT_EQ(owner.tint, (cColor{{200, 100, 50, 25}}));
    EXPECT_EQ(Narrow(tint.ToString(&owner, -1)), "200, 100, 50, 25");
}
