// printf-style formatting into a value. A result that fits the 1,024-character work buffer
// on the stack is formatted once; a longer one is measured there and formatted whole into
// a new buffer of its own.
#include "engine/core/text/string.h"

#include <cstdio>
#include <cstring>

#include "engine/core/text/wide_format.h"

namespace {

constexpr int32_t kWorkSize = 1024;

} // namespace

bool cString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = FormatV(format, args);
    va_end(args);
    return ok;
}

bool cString::FormatV(const char* format, va_list args)
{
    char work[kWorkSize];
    va_list again;
    va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int length = std::vsnprintf(work, sizeof(work), format, args);
    if (length >= 0 && length < kWorkSize) {
        char* out = PrepareBuffer(length);
        std::memcpy(out, work, static_cast<std::size_t>(length) + 1);
    } else if (length >= 0) {
        // Formatted into a fresh buffer: the arguments may point into this value's text.
        cString whole;
        std::vsnprintf(whole.PrepareBuffer(length), static_cast<std::size_t>(length) + 1, format, again);
        *this = static_cast<cString&&>(whole);
    } else {
        ClearKeepBuffer();
    }
#pragma GCC diagnostic pop
    va_end(again);
    return length >= 0;
}

bool cStringW::Format(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = FormatV(format, args);
    va_end(args);
    return ok;
}

bool cStringW::FormatV(const char16_t* format, va_list args)
{
    char16_t work[kWorkSize];
    va_list again;
    va_copy(again, args);
    int32_t length = FormatWideV(work, kWorkSize, format, args);
    if (length < kWorkSize) {
        char16_t* out = PrepareBuffer(length);
        std::memcpy(out, work, (static_cast<std::size_t>(length) + 1) * sizeof(char16_t));
    } else {
        cStringW whole;
        FormatWideV(whole.PrepareBuffer(length), length + 1, format, again);
        *this = static_cast<cStringW&&>(whole);
    }
    va_end(again);
    return true;
}
