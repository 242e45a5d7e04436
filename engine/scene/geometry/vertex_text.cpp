/*
 * Converts one vertex between its raw bytes and a comma-separated text, element by element in
 * format order. ParseVertexText moves a single cursor through the text, reading floats with
 * ParseFloatsAt and integers with ReadIntegerAt. It writes an element only when its bytes lie
 * within the stride, but it reads the numbers either way, so later elements still line up with the
 * text. VertexToText skips type 0, elements without components and elements outside the stride,
 * and joins every component with the separator.
 */
#include "engine/scene/geometry/vertex_text.h"

#include "engine/core/text/value_text.h"
#include "engine/scene/geometry/half_float.h"
#include "engine/scene/geometry/vertex_components.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char16_t kSeparator[] = u", ";

// One integer at `position` (automatic base, saturating at the 32-bit limits), then one
// separator character skipped unless the text has ended.
int32_t ReadIntegerAt(const cStringW& text, int& position)
{
    // Up to 47 ASCII units are copied, stopping at the first unit of 0x80 or above, which leaves
    // room for the terminator.
    char digits[48];
    int32_t n = 0;
    for (int32_t i = position; i < text.Length() && n + 1 < static_cast<int32_t>(sizeof digits); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0x80)
            break;
        digits[n++] = static_cast<char>(unit);
    }
    digits[n] = '\0';
    char* end = digits;
    // Base 0 and strtoll's skipping of leading whitespace absorb the space of ", ". For "12, 7",
    // the first call reads 12 and moves the cursor to 3, past the comma; the second reads " 7" and
    // ends at 5. With no number, nothing is consumed and the value is 0, but one character is
    // still skipped.
    const long long value = std::strtoll(digits, &end, 0);
    position += static_cast<int>(end - digits);
    if (position < text.Length())
        ++position;
    if (value > INT32_MAX)
        return INT32_MAX;
    return value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

template <typename T>
void Store(uint8_t* at, T value)
{
    // memcpy copies byte by byte, so an element offset that is not a multiple of the value's size
    // is read and written without an unaligned access.
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T Load(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Whether the element's `count` components of `bytes` each lie inside the vertex.
bool Fits(const c3DVertexElement& element, uint32_t bytes, const c3DVertexFormat& format)
{
    // The sum is taken in 64 bits so a huge offset cannot wrap past the check; offset 12 with 4
    // bytes fits a stride of 16 but not a stride of 12.
    return uint64_t{element.offset} + uint64_t{bytes} <= format.Stride();
}

void AppendSeparated(cStringW& text, bool& first, const cStringW& item)
{
    if (!first)
        text.AppendCStr(kSeparator);
    first = false;
    text.Append(item);
}

}  // namespace

void ParseVertexText(const cStringW& text, const c3DVertexFormat& format, uint8_t* vertex)
{
    int position = 0;
    for (int32_t e = 0; e < format.ElementCount(); ++e) {
        const c3DVertexElement& element = format.Element(e);
        const cElementComponents parts = ComponentsOf(element.type);
        uint8_t* at = vertex + element.offset;
        const bool fits = Fits(element, ElementTypeBytes(element.type), format);
        if (element.type >= 1 && element.type <= 4) {
            float values[4];
            ParseFloatsAt(text, values, static_cast<int>(parts.count), position);
            if (fits)
                std::memcpy(at, values, parts.count * sizeof(float));
        } else if (element.type == 5 || element.type == 6) {
            for (int c = 0; c < 4; ++c) {
                const int32_t value = ReadIntegerAt(text, position);
                // Only the low byte is kept: 300 is stored as 44, and -1 as 255.
                if (fits)
                    at[c] = static_cast<uint8_t>(value);
            }
        } else if (element.type == 7 || element.type == 8) {
            for (uint32_t c = 0; c < parts.count; ++c) {
                const int32_t value = ReadIntegerAt(text, position);
                if (fits)
                    Store(at + 2 * c, static_cast<int16_t>(value));
            }
        } else if (element.type == 9 || element.type == 10) {
            float values[4];
            ParseFloatsAt(text, values, static_cast<int>(parts.count), position);
            for (uint32_t c = 0; c < parts.count && fits; ++c)
                Store(at + 2 * c, FloatToHalf(values[c]));
        }
    }
}

void VertexToText(const uint8_t* vertex, const c3DVertexFormat& format, cStringW& text)
{
    bool first = true;
    for (int32_t e = 0; e < format.ElementCount(); ++e) {
        const c3DVertexElement& element = format.Element(e);
        const cElementComponents parts = ComponentsOf(element.type);
        if (element.type == 0 || parts.count == 0 || !Fits(element, ElementTypeBytes(element.type), format))
            continue;
        const uint8_t* at = vertex + element.offset;
        // Types 5 and 6 always give four components, matching the four integers that
        // ParseVertexText reads for them.
        const uint32_t components = element.type == 5 || element.type == 6 ? 4 : parts.count;
        for (uint32_t c = 0; c < components; ++c) {
            cStringW item;
            if (element.type <= 4) {
                FromFloat(item, Load<float>(at + 4 * c));
            } else if (element.type == 5 || element.type == 6) {
                const int32_t byte = at[c];
                IntsToText(item, 1, &byte);
            } else if (element.type == 9 || element.type == 10) {
                FromFloat(item, HalfToFloat(Load<uint16_t>(at + 2 * c)));
            } else {
                const int32_t value = Load<int16_t>(at + 2 * c);
                IntsToText(item, 1, &value);
            }
            AppendSeparated(text, first, item);
        }
    }
}
