#pragma once
// Id texts: "0x" and a 32-bit value in 8 lower-case hexadecimal digits, zero-padded. Records
// and components of a race are named by joining id texts with infixes ("_SpatialComponent_")
// and keyed by the string id of the joined name.

#include "engine/platform/string_hash.h"

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string IdText(uint32_t value)
{
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The string id of IdText(owner) + infix + IdText(record), or without the record's part.
inline uint32_t ComponentKey(uint32_t owner, const char* infix, uint32_t record)
{
    return StringHash(IdText(owner) + infix + IdText(record));
}
inline uint32_t ComponentKey(uint32_t owner, const char* infix)
{
    return StringHash(IdText(owner) + infix);
}
