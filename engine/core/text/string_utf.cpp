// Conversions between the 8-bit and 16-bit values: UTF-8, Latin-1 and UTF-16.
// Every decoder is bounded by the end of its input; malformed input gives U+FFFD.
#include "engine/core/text/string.h"

#include <string>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

int32_t Utf16Size(uint32_t codePoint)
{
    return codePoint > 0xFFFF ? 2 : 1;
}

// Decodes [text, text + length) twice: once to size the destination by `size` of each code
// point, once to write them with `put`; the result is terminated. Nothing to write gives the
// empty value without a buffer.
template <typename In, typename Dest, typename Decode, typename Size, typename Put>
void Transcode(const In* text, int32_t length, Dest& dest, Decode decode, Size size, Put put)
{
    const In* end = text + length;
    int32_t units = 0;
    // The first pass only measures. Each decode advances the cursor by at least one element, so
    // the loop always reaches end.
    for (const In* cursor = text; cursor < end;)
        units += size(decode(cursor, end));
    // If nothing is countable, as with empty input or Latin-1 output where every code point is
    // above 0xFF, dest's buffer is released instead of prepared.
    if (units == 0) {
        dest.ClearRelease();
        return;
    }
    auto* out = dest.PrepareBuffer(units);
    int32_t room = units;
    // The second pass decodes again and writes. It stops early only if put reports too little
    // room.
    for (const In* cursor = text; cursor < end && put(decode(cursor, end), out, room);) {
    }
    *out = 0;
}

} // namespace

// Continuation bytes are not checked; 0x80..0xBF leads count as two-byte leads.
uint32_t DecodeUtf8(const char*& cursor, const char* end)
{
    auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(cursor[i])); };
    uint32_t b0 = byte(0);
    if (b0 < 0x80) {
        ++cursor;
        return b0;
    }
    // Leads below 0xE0 take two bytes, leads below 0xF0 take three, and all others take four.
    int size = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    // A sequence cut off by end consumes the rest of the input and yields a single U+FFFD.
    if (end - cursor < size) {
        cursor = end;
        return kReplacement;
    }
    uint32_t codePoint;
    // Each branch folds in the payload bits and subtracts the marker bits in one constant. Worked:
    // 0xC3 0xA9 gives 0x30C0 + 0xA9 - 0x3080 = 0xE9.
    if (size == 2)
        codePoint = (b0 << 6) + byte(1) - 0x3080;
    else if (size == 3)
        codePoint = ((b0 << 6) + byte(1)) * 64 + byte(2) - 0xE2080;
    else
        codePoint = (((b0 << 6) + byte(1)) * 64 + byte(2)) * 64 + byte(3) - 0x3C82080;
    cursor += size;
    // Four-byte sequences can produce values past U+10FFFF, and those become U+FFFD.
    return codePoint <= kLastCodePoint ? codePoint : kReplacement;
}

uint32_t DecodeUtf16(const char16_t*& cursor, const char16_t* end)
{
    uint32_t unit = *cursor++;
    if ((unit & 0xF800) != 0xD800)
        return unit;
    // A lead surrogate followed by a trail combines: D83D DE00 gives 0x3D * 1024 + 0x200 + 0x10000
    // = 0x1F600. A lone lead or a lone trail yields U+FFFD and consumes only that one unit.
    if (unit <= 0xDBFF && cursor < end && (*cursor & 0xFC00) == 0xDC00) {
        uint32_t low = *cursor++;
        return (unit - 0xD800) * 1024 + (low - 0xDC00) + 0x10000;
    }
    return kReplacement;
}

int32_t Utf8Size(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    // Values from 0x200000 up are sized as three bytes because EncodeUtf8 writes U+FFFD for them.
    if (codePoint < 0x10000 || codePoint >= 0x200000)
        return 3;
    return 4;
}

bool EncodeUtf8(uint32_t codePoint, char*& out, int32_t& room)
{
    if (codePoint >= 0x200000)
        codePoint = kReplacement;
    int32_t size = Utf8Size(codePoint);
    if (room < size)
        return false;
    auto put = [&](uint32_t byte) { *out++ = static_cast<char>(byte); };
    if (size == 1) {
        put(codePoint);
    } else if (size == 2) {
        put(0xC0 + (codePoint >> 6));
        put(0x80 + (codePoint & 0x3F));
    } else if (size == 3) {
        put(0xE0 + (codePoint >> 12));
        put(0x80 + ((codePoint >> 6) & 0x3F));
        put(0x80 + (codePoint & 0x3F));
    } else {
        put(0xF0 + (codePoint >> 18));
        put(0x80 + ((codePoint >> 12) & 0x3F));
        put(0x80 + ((codePoint >> 6) & 0x3F));
        put(0x80 + (codePoint & 0x3F));
    }
    room -= size;
    return true;
}

bool EncodeUtf16(uint32_t codePoint, char16_t*& out, int32_t& room)
{
    if (codePoint > kLastCodePoint)
        codePoint = kReplacement;
    int32_t size = Utf16Size(codePoint);
    if (room < size)
        return false;
    // Worked: 0x1F600 splits into 0xD800 + (0xF600 >> 10) = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (size == 1) {
        *out++ = static_cast<char16_t>(codePoint);
    } else {
        *out++ = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
    room -= size;
    return true;
}

int32_t CountCodePoints(const char16_t* units, int32_t n)
{
    int32_t count = 0;
    int32_t i = 0;
    // Any unit in the surrogate range is taken as the lead of a pair and skips two units. A zero
    // unit ends the count before n.
    while (i < n && units[i] != 0) {
        i += (units[i] & 0xF800) == 0xD800 ? 2 : 1;
        ++count;
    }
    // A lead surrogate in the last unit steps i to n + 1, and that half pair is not counted.
    return i > n ? count - 1 : count;
}

void cString::UTF8ToWide(cStringW& dest) const
{
    Transcode(mText, mLength, dest, DecodeUtf8, Utf16Size, EncodeUtf16);
}

void cString::ToWide(cStringW& dest) const
{
    // Each byte becomes one unit of the same unsigned value, so Latin-1 maps one to one. This path
    // skips Transcode, so it writes the terminator itself.
    if (mLength == 0) {
        dest.ClearRelease();
        return;
    }
    char16_t* out = dest.PrepareBuffer(mLength);
    for (int32_t i = 0; i < mLength; ++i)
        out[i] = static_cast<unsigned char>(mText[i]);
    out[mLength] = 0;
}

void cString::AssignWide(const char16_t* units, int32_t count)
{
    // A negative count measures up to the first zero unit. A null pointer with a negative count
    // gives an empty value.
    if (count < 0)
        count = units ? static_cast<int32_t>(std::char_traits<char16_t>::length(units)) : 0;
    // Code points above 0xFF take no room and are skipped, so they are dropped from the narrow
    // result rather than replaced.
    auto latin1Size = [](uint32_t codePoint) { return codePoint <= 0xFF ? 1 : 0; };
    auto putLatin1 = [](uint32_t codePoint, char*& out, int32_t&) {
        if (codePoint <= 0xFF)
            *out++ = static_cast<char>(codePoint);
        return true;
    };
    Transcode(units, count, *this, DecodeUtf16, latin1Size, putLatin1);
}

void cStringW::ToUTF8(cString& dest) const
{
    Transcode(mText, mLength, dest, DecodeUtf16, Utf8Size, EncodeUtf8);
}
