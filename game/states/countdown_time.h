#pragma once
// The text of a countdown in minutes and seconds, as the lobby and the race show it.

#include <string>

// "--:--:--" for exactly 0; else the whole seconds as "mm:ss" (the minutes take more digits
// from 100 on). A negative time or NaN reads "00:00"; times past the 32-bit range are held at it.
std::string FormatCountdownTime(float seconds);
