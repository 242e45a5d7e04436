/*
 * Formats a time in seconds as minutes, seconds and a fraction for the race HUD.
 */
#include "game/states/hud/race_time_text.h"

#include "game/ui/base/number_text.h"

#include <cstdio>

namespace {

constexpr float kHourSeconds = 3600.0f;

}  // namespace

std::string FormatRaceTime(float seconds, int32_t decimals)
{
    // Also false for NaN.
    if (!(seconds > 0.0f && seconds < kHourSeconds))
        return "--:--:--";
    const std::string number = FloatToString(decimals, seconds);
    const std::size_t digits = decimals < 1 ? 1 : std::size_t(decimals);
    // The fraction is the last `digits` characters of FloatToString's text, at least one even when
    // decimals is below 1.
    const std::string fraction = number.substr(number.size() - digits);
    const int32_t whole = int32_t(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%s", whole / 60, whole % 60, fraction.c_str());
    return text;
}
