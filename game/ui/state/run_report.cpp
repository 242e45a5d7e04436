/*
 * Writes run-report lines to standard error and formats the times and names that go into them.
 * ReportRun also passes each formatted line on to the input-script and win32 hosts.
 */
#include "game/ui/state/run_report.h"

#include "engine/core/object/local_settings.h"
#include "host/input/input_script.h"
#include "host/win32/kill_after_line.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

void ReportRun(const char* format, ...)
{
    const cLocalSettings* settings = cLocalSettings::Instance();
    if (settings == nullptr || !settings->LogSystemEnabled)
        return;
    va_list arguments;
    va_start(arguments, format);
    char line[512];
    // vsnprintf returns the length the whole line would have, so a result of 512 or more shows
    // that the buffer holds only a cut copy.
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    // A longer line is written whole; an input script's await reads its first part.
    if (size_t(length) < sizeof line) {
        std::fprintf(stderr, "%s\n", line);
    } else {
        // vsnprintf used up the argument list, so it must be restarted before vfprintf formats the
        // whole line a second time.
        va_start(arguments, format);
        std::vfprintf(stderr, format, arguments);
        va_end(arguments);
        std::fputc('\n', stderr);
    }
    // For a cut line, the hosts get only what the buffer holds: the first 511 characters.
    input_host::NoteRunReportLine(line);
    win32_host::NoteReportLine(line);
}

std::string RunReportTime(float seconds)
{
    // The test is written as a negated range so that NaN, which fails both comparisons, also gives
    // "-".
    if (!(seconds >= 0.0f && seconds < 86400.0f))
        return "-";
    // Example: 75.5 seconds is 7550 hundredths, which prints as 01:15.50 (7550 / 6000 = 1, 75 % 60
    // = 15, 7550 % 100 = 50).
    const int64_t hundredths = int64_t(seconds * 100.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                  static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
    return text;
}

std::string RunReportText(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(byte));
            line += escaped;
        } else if (c == '\\') {
            line += "\\\\";
        } else {
            line.push_back(c);
        }
    }
    return line;
}

std::string RunReportText(const std::u16string& text)
{
    std::string narrow;
    for (const char16_t c : text)
        narrow.push_back(c < 0x80 ? char(c) : '?');
    return RunReportText(std::string_view(narrow));
}
