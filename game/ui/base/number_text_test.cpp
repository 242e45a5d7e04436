/*
 * Checks StringHash against fixed checksums, then the number texts. Covers padded and signed
 * integers including INT_MIN, fixed-width lower-case hex, and floats truncated to a clamped count
 * of decimals, where out-of-range magnitudes and NaN give "Number Too Large".
 */
#include "game/ui/base/number_text.h"

#include "engine/platform/string_hash.h"
#include "game/ui/base/string_ids.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

namespace {

TEST(StringIdTest, NamesGiveTheirChecksums)
{
    const struct {
        const char* text;
        uint32_t id;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0x3AB551CEu},
        {"abc", 0xCA6598D0u},
    };
    // The empty name hashes to 0, and the other rows pin the algorithm to fixed values.
    for (const auto& c : cases)
        EXPECT_EQ(StringHash(c.text), c.id) << c.text;
    EXPECT_NE(StringHash("ABC"), StringHash("abc"));
    // The null state id is a hash of a name, not 0, so it cannot be confused with the empty name's
    // id.
    EXPECT_EQ(kNullStateId, StringHash("INVALID_STATE_NAME"));
    EXPECT_NE(kNullStateId, 0u) << "no state has the empty name's id by accident";
}

TEST(NumberTextTest, IntegersHaveTheirDigitsPaddedToTheMinimum)
{
    const struct {
        int32_t value;
        int32_t minDigits;
        const char* text;
    } cases[] = {
        {0, 0, "0"},
        {-5, 0, "-5"},
        {7, 3, "007"},
        {-42, 4, "-0042"},
        {12345, 2, "12345"},
        {INT_MAX, 0, "2147483647"},
        {INT_MIN, 0, "-2147483648"},
        {INT_MIN, 12, "-002147483648"},
    };
    // The sign does not count toward the minimum. For INT_MIN the magnitude 2147483648 is taken
    // unsigned, and with a minimum of 12 two zeros are added after "-".
    for (const auto& c : cases)
        EXPECT_EQ(IntToString(c.value, c.minDigits), c.text) << c.value << " " << c.minDigits;
    EXPECT_EQ(UIntToString(4294967295u, 0), "4294967295");
    EXPECT_EQ(UIntToString(12, 5), "00012");
    // max(-3, DigitCount(0) = 1) gives one digit.
    EXPECT_EQ(UIntToString(0, -3), "0") << "a minimum below the natural width is ignored";
}

TEST(NumberTextTest, HexHasExactlyEightLowerCaseDigits)
{
    EXPECT_EQ(UIntToHexString(0), "0x00000000");
    EXPECT_EQ(UIntToHexString(255), "0x000000ff");
    EXPECT_EQ(UIntToHexString(0xDEADBEEFu), "0xdeadbeef");
}

TEST(NumberTextTest, FloatsAreTruncatedToTheirDecimals)
{
    const struct {
        int32_t decimals;
        float value;
        const char* text;
    } cases[] = {
        {2, 3.14159f, "3.14"},
        {0, 2.5f, "2.5"},
        {0, 1.25f, "1.2"},
        {2, -0.05f, "-0.05"},
        {1, 5.0f, "5.0"},
        {3, -2.5f, "-2.500"},
        {2, 1.15f, "1.14"},
        {2, 2147483520.0f, "2147483520.00"},
        {2, -3e9f, "Number Too Large"},
        {0, 3e9f, "Number Too Large"},
        {2, 2147483648.0f, "Number Too Large"},
        {2, -2147483648.0f, "Number Too Large"},
        {2, std::numeric_limits<float>::infinity(), "Number Too Large"},
        {2, std::numeric_limits<float>::quiet_NaN(), "Number Too Large"},
        {40, 0.5f, "0.500000000"},
    };
    // 2147483520 is the largest float below 2^31. -2147483648 is negated to 2^31 before the bound
    // check, so it is too large.
    for (const auto& c : cases)
        EXPECT_EQ(FloatToString(c.decimals, c.value), c.text) << c.decimals << " " << c.value;
}

}  // namespace
