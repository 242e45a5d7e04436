#pragma once
// Number text of reflected values: integers and floats to and from 16-bit text.
//
// Float rule, applied by every float routine here (in double precision): NaN and magnitudes
// below 1e-35 become 0; magnitudes above 1e35 (infinities included) become 1e35 with the
// value's sign. Floats are written "%.8g", integers "%d"; list items are joined by ", ".
//
// Parsing never fails. Every number parse skips leading white space, takes an optional sign,
// stops at the first character that cannot continue the number and gives 0 when no digit
// follows. Floats: digits with an optional point and an optional exponent (no "inf", "nan" or
// hexadecimal forms). Integers: automatic base ("0x" hexadecimal, leading 0 octal, else
// decimal) unless said otherwise, saturating at the signed 32-bit limits. List parses skip exactly one character
// after each number unless the text has ended; missing numbers read as 0.
//
// Nothing here allocates beyond the growth of the result string.

#include <cstdarg>
#include <cstdint>

class cStringW;

// The float rule above.
double ApplyFloatRule(double value);

// Appends "1" or "0".
void AppendBool(cStringW& string, bool value);

// Appends the value after the float rule, written "%.8g".
void FromFloat(cStringW& string, float value);
// Appends the value after the float rule in fixed point with `digits` decimals (clamped to
// 0..8), trailing zeros of the decimals removed, and the point too when none remain.
void FloatToTextDigits(int digits, float value, cStringW& string);

// The string becomes the numbers joined by ", ".
void IntsToText(cStringW& string, int count, const int32_t* integers);
void FloatsToText(cStringW& string, int count, const float* floats);
void FloatsToTextDigits(int digits, cStringW& string, int count, const float* floats);

// 0 for empty text; otherwise the text's leading number after the float rule.
float FloatFromText(const cStringW& text);
// The text's leading base-10 integer (a leading 0 is no octal prefix); 0 for empty text.
int32_t IntFromText(const cStringW& text);
// The unsigned decimal parse: base-10 digits (a leading 0 is no octal prefix), saturating at
// 4294967295; a minus sign then negates the result modulo 2^32 ("-1" gives 4294967295).
// Unsigned values and global ids parse with it.
uint32_t U32FromText(const cStringW& text);
// The 64-bit decimal parse: base-10 digits, saturating at the signed 64-bit limits.
int64_t S64FromText(const cStringW& text);

// Read `count` numbers from the start of the text, or from `position`, which is advanced past
// what was read (and the separators skipped).
void ParseIntegers(int count, int32_t* destination, const cStringW& text);
void ParseFourIntegers(const cStringW& text, int32_t* destination, int& position);
void ParseFloats(float* destination, const cStringW& text, int count);
void ParseFloatsAt(const cStringW& text, float* destination, int count, int& position);

// printf-style formatting into an 8-bit buffer of `size` bytes, truncating. Returns the
// length written: size - 1 when the result does not fit, 0 when size is 0. The buffer is
// always terminated when size > 0.
int FormatText(const char* format, va_list arguments, int size, char* buffer);
// The same in 16-bit units, with the conversions of FormatWideV.
int FormatWide(const char16_t* format, va_list arguments, int size, char16_t* buffer);
