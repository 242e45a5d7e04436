#pragma once
// printf-style formatting of 16-bit text by the engine's own code, independent of the C
// locale's wide-character functions (whose wchar_t is 32 bits here).
//
// Conversions and flags are printf's; numbers are formatted as printf formats them.
// %s and %c take 16-bit text and units (also %ls %lc %ws %wc); %S %hs take 8-bit text and
// %C %hc 8-bit characters, widened as Latin-1. A null text prints "(null)". %n writes nothing.

#include <cstdarg>
#include <cstdint>

// Writes at most room - 1 units and a terminator (when room > 0) and returns the length of
// the whole result, as vsnprintf does.
int32_t FormatWideV(char16_t* out, int32_t room, const char16_t* format, va_list args);
