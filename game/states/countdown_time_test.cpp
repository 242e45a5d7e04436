/*
 * Checks the countdown text against a table covering truncation, minutes past 99, negative zero,
 * negatives, NaN and a clamped huge value.
 */
#include "game/states/countdown_time.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FormatCountdownTime, WholeSecondsAsMinutesAndSeconds)
{
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0.0f, "--:--:--"},   {7.9f, "00:07"},    {59.99f, "00:59"},    {60.0f, "01:00"},
        {75.0f, "01:15"},     {6000.0f, "100:00"}, {0.5f, "00:00"},     {-7.0f, "00:00"},
        {-0.0f, "--:--:--"},  {1e30f, "35791392:00"}, {NAN, "00:00"},
    };
    // 1e30 is held at 2147483520 seconds, which is exactly 35791392 minutes and 0 seconds.
    for (const auto& c : cases)
        EXPECT_EQ(FormatCountdownTime(c.seconds), c.text) << c.seconds;
}
