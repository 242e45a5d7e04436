#pragma once
// The run report: while the local setting LogSystemEnabled is on, the game writes one short
// line to standard error for each thing a person running the game wants to see happen (a game
// system made, a state entered or left, a race event). Tests compare the lines, so their texts
// stay stable.

#include <string>
#include <string_view>

// printf-style; the line's end is added. Nothing while LogSystemEnabled is off or no local
// settings exist.
void ReportRun(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A time in seconds as "mm:ss.hh"; "-" for one never set (negative, not finite or a day or more).
std::string RunReportTime(float seconds);

// A name for the report, kept on one line: a control character reads as "\xHH" and a backslash as
// "\\"; other text stays as it is (UTF-8).
std::string RunReportText(std::string_view text);
// The same for a wide name, whose characters outside ASCII read '?'.
std::string RunReportText(const std::u16string& text);
