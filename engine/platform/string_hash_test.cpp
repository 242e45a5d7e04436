/*
 * Checks StringHash against zlib's crc32 with the register convention converted, against fixed
 * values, and for its stop at the first zero byte.
 */
#include "engine/platform/string_hash.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

// zlib inverts the register before and after; starting it from all ones and inverting its
// result gives the same CRC from 0 without the final inversion.
uint32_t CrcFromZeroWithoutInversion(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const Bytef*>(text.data());
    return ~static_cast<uint32_t>(crc32(0xFFFFFFFFul, bytes, static_cast<uInt>(text.size())));
}

TEST(StringHashTest, IsTheCrcFromZeroWithoutFinalInversion)
{
    // Each text also goes through zlib, so mistakes in byte order, sign handling or the empty case
    // show up against a separate implementation.
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "the empty text gives 0"},
        {"A", "one byte"},
        {"CAR_CONTROL", "a context name"},
        {"LEFT_ANALOGUE_STICK_X", "a device input name"},
        {"car_control", "case matters: names are hashed upper-case"},
        {std::string("\xFF\x80\x01", 3), "bytes above 0x7F are taken unsigned"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHash(c.text), CrcFromZeroWithoutInversion(c.text)) << c.why;
}

TEST(StringHashTest, KnownValues)
{
    const struct {
        const char* text;
        uint32_t expected;
        const char* why;
    } cases[] = {
        {"", 0x00000000u, "nothing to fold"},
        {"\x01", 0x77073096u, "one byte is the table entry"},
        {"123456789", 0x2DFD2D88u, "the standard check string in this convention"},
    };
    // For "\x01", h starts at 0, so the index is 0^1 = 1 and the result is table[1] xored with
    // 0>>8 = 0, which is table[1] itself.
    for (const auto& c : cases)
        EXPECT_EQ(StringHash(c.text), c.expected) << c.why;
}

// The texts are std::string literals, so their embedded zeros reach StringHash; a plain C string
// would already end at the zero.
TEST(StringHashTest, TextEndsAtItsFirstZeroByte)
{
    using namespace std::string_literals;
    const struct {
        std::string text;
        const char* sameAs;
        const char* why;
    } cases[] = {
        {"CAR_CONTROL\0JUNK"s, "CAR_CONTROL", "bytes after a zero are not part of the name"},
        {"\0A"s, "", "a leading zero is the empty text"},
        {"KEY_W\0"s, "KEY_W", "a trailing zero changes nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHash(c.text), StringHash(c.sameAs)) << c.why;
}

}
