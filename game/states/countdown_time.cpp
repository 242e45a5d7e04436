/*
 * Formats a float second count as zero-padded minutes and seconds, truncating fractions.
 */
#include "game/states/countdown_time.h"

#include "game/ui/base/number_text.h"

#include <cstdint>

std::string FormatCountdownTime(float seconds)
{
    // Negative zero compares equal to 0.0f and also reads "--:--:--".
    if (seconds == 0.0f)
        return "--:--:--";
    constexpr float kLongest = 2147483520.0f;   // the largest float below 2^31
    // NaN fails every comparison, so !(seconds > 0) sends NaN and negatives to 0; clamping before
    // the cast keeps it inside int32.
    const int32_t whole = !(seconds > 0.0f) ? 0 : static_cast<int32_t>(seconds < kLongest ? seconds : kLongest);
    return IntToString(whole / 60, 2) + ":" + IntToString(whole % 60, 2);
}
