/*
 * Formats printf-style 16-bit text in a single pass over the format. Literal units go straight to
 * a sink, and each '%' is parsed into a cConversion whose '*' fields are then read from the
 * arguments. Strings and characters are written here, widening 8-bit input as unsigned bytes.
 * Numbers are rebuilt into a narrow printf spec and formatted by snprintf, and the resulting bytes
 * are widened. The sink counts every unit but stores only what fits, so the return value is the
 * full length whatever the room.
 */
#include "engine/core/text/wide_format.h"

#include <cstddef>
#include <cstdio>
#include <sys/types.h>
#include <type_traits>

#include "engine/core/text/string.h"

namespace {

constexpr int kFromArgument = -2;   // width or precision given as '*'
constexpr int kUnset = -1;

// Collects output; counts every unit, stores those that fit before the terminator.
struct cWideSink {
    // May be null when room is 0, since Put then stores nothing.
    char16_t* out;
    int32_t room;
    // Units produced so far, including those past the end of the buffer.
    int32_t count;

    void Put(char16_t unit)
    {
        // One slot is kept for the terminator: with room 4, units 0 to 2 are stored and the count
        // still grows past them. A room of 0 or less stores nothing.
        if (count < room - 1)
            out[count] = unit;
        ++count;
    }
    void Pad(int32_t n)
    {
        for (; n > 0; --n)
            Put(u' ');
    }
};

// One conversion: "%" flags width .precision length conversion.
struct cConversion {
    char flags[8] = {};
    int width = kUnset;
    int precision = kUnset;
    char length[3] = {};
    char conversion = 0;
    bool left = false;
};

int ParseCount(const char16_t*& p)
{
    if (*p == u'*') {
        ++p;
        return kFromArgument;
    }
    int value = 0;
    // The bound stops the running value before it can overflow int.
    while (*p >= u'0' && *p <= u'9' && value < 100000000)
        value = value * 10 + (*p++ - u'0');
    return value;
}

// Reads the conversion after '%'; p ends after the conversion character.
void ParseConversion(const char16_t*& p, cConversion& c)
{
    int flagCount = 0;
    for (; *p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0'; ++p) {
        // At most seven flags are kept, so the eighth byte stays 0 and flags is always a
        // terminated string for NarrowSpec. Extra flags are still read past and still set left.
        if (flagCount < 7)
            c.flags[flagCount++] = static_cast<char>(*p);
        c.left = c.left || *p == u'-';
    }
    if (*p == u'*' || (*p >= u'0' && *p <= u'9'))
        c.width = ParseCount(p);
    if (*p == u'.') {
        ++p;
        c.precision = ParseCount(p);
    }
    int lengthCount = 0;
    // Two length units at most, so "ll" and "hh" fit and length[2] stays 0 as the terminator.
    for (; lengthCount < 2 && (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't' || *p == u'w'); ++p)
        c.length[lengthCount++] = static_cast<char>(*p);
    // A format that ends right after '%' leaves conversion 0 and p on the terminator, so the outer
    // loop stops and the default case prints nothing.
    if (*p != 0)
        c.conversion = static_cast<char>(*p++);
}

// Text of n units from get(i), padded to the width.
template <typename Get>
void PutText(cWideSink& sink, const cConversion& c, int32_t n, Get get)
{
    // Width 5 with 2 units gives 3 spaces, before the text or after it when '-' was given. A width
    // no larger than n pads nothing.
    int32_t pad = c.width > n ? c.width - n : 0;
    if (!c.left)
        sink.Pad(pad);
    for (int32_t i = 0; i < n; ++i)
        sink.Put(get(i));
    if (c.left)
        sink.Pad(pad);
}

template <typename Char>
void PutString(cWideSink& sink, const cConversion& c, const Char* text)
{
    static const Char kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!text)
        text = kNull;
    int32_t n = 0;
    // The precision caps the number of units taken: "%.3s" of "hello" gives 3.
    while ((c.precision < 0 || n < c.precision) && text[n] != 0)
        ++n;
    using Unit = std::make_unsigned_t<Char>;
    // Going through the unsigned type widens 8-bit text as Latin-1: a char holding 0xE9 becomes
    // 0x00E9 and not a sign-extended 0xFFE9.
    PutText(sink, c, n, [&](int32_t i) { return static_cast<char16_t>(static_cast<Unit>(text[i])); });
}

// The printf spec of a number conversion, width and precision resolved.
void NarrowSpec(const cConversion& c, char* spec, std::size_t size)
{
    char width[16] = "";
    char precision[16] = "";
    if (c.width >= 0)
        std::snprintf(width, sizeof(width), "%d", c.width);
    if (c.precision >= 0)
        std::snprintf(precision, sizeof(precision), ".%d", c.precision);
    // 'w' is not a printf length, so it is dropped from the number spec.
    const char* length = c.length[0] == 'w' ? "" : c.length;
    // Flags "-", width 5, precision 2, length "l" and conversion 'd' give "%-5.2ld".
    std::snprintf(spec, size, "%%%s%s%s%s%c", c.flags, width, precision, length, c.conversion);
}

template <typename Value>
void PutNumber(cWideSink& sink, const cConversion& c, Value value)
{
    char spec[64];
    NarrowSpec(c, spec, sizeof(spec));
    char small[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // snprintf returns the full length even when small truncates, which lets the text be formatted
    // again into a buffer of that size.
    int n = std::snprintf(small, sizeof(small), spec, value);
    if (n < 0)
        return;
    const char* text = small;
    cString large;
    if (n >= static_cast<int>(sizeof(small))) {
        char* buffer = large.PrepareBuffer(n);
        // The size n + 1 leaves room for snprintf's terminator.
        std::snprintf(buffer, static_cast<std::size_t>(n) + 1, spec, value);
        text = buffer;
    }
#pragma GCC diagnostic pop
    // Each byte is widened unsigned, as with 8-bit strings.
    for (int i = 0; i < n; ++i)
        sink.Put(static_cast<unsigned char>(text[i]));
}

bool Is(const cConversion& c, const char* length)
{
    // The second units are compared only when length is not empty, so "l" matches only "l" and not
    // "ll", because the 0 after "l" differs from the second 'l'.
    return c.length[0] == length[0] && (length[0] == 0 || c.length[1] == length[1]);
}

} // namespace

int32_t FormatWideV(char16_t* out, int32_t room, const char16_t* format, va_list args)
{
    cWideSink sink{out, room, 0};
    for (const char16_t* p = format; *p != 0;) {
        if (*p != u'%') {
            sink.Put(*p++);
            continue;
        }
        ++p;
        cConversion c;
        ParseConversion(p, c);
        // As in printf, a negative '*' width means left alignment with its absolute value, and a
        // negative '*' precision counts as unset.
        if (c.width == kFromArgument) {
            c.width = va_arg(args, int);
            if (c.width < 0) {
                c.left = true;
                c.width = -c.width;
            }
        }
        if (c.precision == kFromArgument) {
            c.precision = va_arg(args, int);
            if (c.precision < 0)
                c.precision = kUnset;
        }
        // 'h' switches %s and %c to 8-bit input; 'S' and 'C' force the same.
        bool narrow = c.length[0] == 'h';
        switch (c.conversion) {
        case '%':
            sink.Put(u'%');
            break;
        case 'C':
            narrow = true;
            [[fallthrough]];
        case 'c': {
            int value = va_arg(args, int);
            // A narrow character keeps only its low byte, read as unsigned.
            char16_t unit = narrow ? static_cast<unsigned char>(value) : static_cast<char16_t>(value);
            PutText(sink, c, 1, [&](int32_t) { return unit; });
            break;
        }
        case 'S':
            narrow = true;
            [[fallthrough]];
        case 's':
            if (narrow)
                PutString(sink, c, va_arg(args, const char*));
            else
                PutString(sink, c, va_arg(args, const char16_t*));
            break;
        case 'd':
        case 'i':
            if (Is(c, "l")) PutNumber(sink, c, va_arg(args, long));
            else if (Is(c, "ll")) PutNumber(sink, c, va_arg(args, long long));
            else if (Is(c, "z")) PutNumber(sink, c, va_arg(args, ssize_t));
            else if (Is(c, "j")) PutNumber(sink, c, va_arg(args, intmax_t));
            else if (Is(c, "t")) PutNumber(sink, c, va_arg(args, ptrdiff_t));
            else PutNumber(sink, c, va_arg(args, int));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (Is(c, "l")) PutNumber(sink, c, va_arg(args, unsigned long));
            else if (Is(c, "ll")) PutNumber(sink, c, va_arg(args, unsigned long long));
            else if (Is(c, "z")) PutNumber(sink, c, va_arg(args, size_t));
            else if (Is(c, "j")) PutNumber(sink, c, va_arg(args, uintmax_t));
            else if (Is(c, "t")) PutNumber(sink, c, va_arg(args, ptrdiff_t));
            else PutNumber(sink, c, va_arg(args, unsigned));
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            if (Is(c, "L")) PutNumber(sink, c, va_arg(args, long double));
            else PutNumber(sink, c, va_arg(args, double));
            break;
        case 'p':
            PutNumber(sink, c, va_arg(args, void*));
            break;
        // The pointer is still consumed so that later arguments stay aligned.
        case 'n':
            (void)va_arg(args, void*);
            break;
        // An unknown conversion consumes no argument and prints nothing.
        default:
            break;
        }
    }
    if (room > 0)
        out[sink.count < room ? sink.count : room - 1] = 0;
    return sink.count;
}
