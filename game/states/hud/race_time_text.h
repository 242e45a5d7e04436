#pragma once
// The race HUD's time text: "mm:ss:" followed by the hundredths (two decimals) or thousandths
// (three), truncated, not rounded; "--:--:--" for a time not inside (0, 3600) seconds, NaN and
// the infinities included.

#include <cstdint>
#include <string>

std::string FormatRaceTime(float seconds, int32_t decimals);
