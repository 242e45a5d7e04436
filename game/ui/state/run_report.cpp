#include "game/ui/state/run_report.h"

#include "engine/core/object/local_settings.h"

#include <cstdarg>
#include <cstdio>

void ReportRun(const char* format, ...)
{
    const cLocalSettings* settings = cLocalSettings::Instance();
    if (settings == nullptr || !settings->LogSystemEnabled)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}
