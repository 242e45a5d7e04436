// The text conversions: the input as UTF-8 and as Latin-1 widened to UTF-16 and back, and as
// UTF-16 units (big-endian pairs) narrowed to Latin-1 and encoded as UTF-8; the code-point
// decoders walk both forms to their ends.

#include "engine/core/text/string.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX / 2) {
        return 0;
    }
    const auto* chars = reinterpret_cast<const char*>(data);
    const cString narrow(chars, static_cast<int32_t>(size));
    cStringW wide;
    cString back;
    narrow.UTF8ToWide(wide);
    wide.ToUTF8(back);
    narrow.ToWide(wide);
    wide.ToLower();
    wide.IsPlainXmlText();
    narrow.EscapeXml(back);

    std::vector<char16_t> units(size / 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] << 8 | data[2 * i + 1]);
    }
    const auto count = static_cast<int32_t>(units.size());
    const cStringW fromUnits(units.data(), count);
    fromUnits.ToUTF8(back);
    cString latin;
    latin.AssignWide(units.data(), count);
    CountCodePoints(units.data(), count);

    for (const char* cursor = chars; cursor < chars + size;) {
        DecodeUtf8(cursor, chars + size);
    }
    for (const char16_t* cursor = units.data(); cursor < units.data() + units.size();) {
        DecodeUtf16(cursor, units.data() + units.size());
    }
    return 0;
}
