/*
 * Lower-cases one UTF-16 unit through range tests taken in a fixed order: ASCII, Latin-1, paired
 * blocks where the lower case is the next unit, then Greek and Cyrillic exceptions and blocks
 * moved by fixed offsets; a unit no test matches comes back as it is.
 */
#include "engine/core/text/wide_case.h"

namespace {

// Ranges whose upper-case letters sit at even (or odd) positions, each followed by its lower case.
bool IsUpperOfPair(char16_t u)
{
    // Parity picks the upper unit of each pair: 0x100 is even and becomes 0x101, while 0x101 fails
    // and is returned as it is; in the runs that start odd, the odd units are the upper ones.
    return (u >= 0x100 && u <= 0x12F && u % 2 == 0) || (u >= 0x132 && u <= 0x137 && u % 2 == 0)
        || (u >= 0x139 && u <= 0x148 && u % 2 == 1) || (u >= 0x14A && u <= 0x177 && u % 2 == 0)
        || (u >= 0x179 && u <= 0x17E && u % 2 == 1);
}

char16_t Offset(char16_t u, int delta)
{
    return static_cast<char16_t>(u + delta);
}

} // namespace

char16_t LowerUnit(char16_t u)
{
    if (u < 0x80)
        return (u >= u'A' && u <= u'Z') ? Offset(u, 32) : u;
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return Offset(u, 32);
    if (u < 0x100)
        return u;
    if (IsUpperOfPair(u))
        return Offset(u, 1);
    if (u == 0x130)
        return u'i';
    if (u == 0x178)
        return 0xFF;
    if (u == 0x386)
        return 0x3AC;
    if (u >= 0x388 && u <= 0x38A)
        return Offset(u, 37);
    if (u == 0x38C)
        return 0x3CC;
    if (u == 0x38E || u == 0x38F)
        return Offset(u, 63);
    if (u >= 0x391 && u <= 0x3AB && u != 0x3A2)
        return Offset(u, 32);
    if (u >= 0x400 && u <= 0x40F)
        return Offset(u, 80);
    if (u >= 0x410 && u <= 0x42F)
        return Offset(u, 32);
    return u;
}
