#pragma once
// The text form of one vertex: every component of every element in order, joined by ", ".
// Floats "%.8g" (after the engine's float rule), halves as their float values, bytes unsigned
// and 16-bit integers sign-extended with "%d".

#include "engine/core/text/string.h"
#include "engine/scene/geometry/vertex_format.h"

#include <cstdint>

// Reads one vertex into `vertex` (stride bytes): floats for types 1-4, four integers (low bytes
// kept) for 5 and 6, two or four integers as 16-bit values for 7 and 8, two or four floats
// stored as halves for 9 and 10; other types are left as they are and read nothing. Integers
// take an automatic base ("0x" hexadecimal, a leading 0 octal). Missing numbers read as 0.
void ParseVertexText(const cStringW& text, const c3DVertexFormat& format, uint8_t* vertex);
void VertexToText(const uint8_t* vertex, const c3DVertexFormat& format, cStringW& text);
