/*
 * Runs save and restore through win32_host's power time-out and execution-state accessors,
 * covering one cycle, a repeated save and a restore with nothing saved.
 */
#include "engine/core/app/power_settings.h"

#include <gtest/gtest.h>

#include "host/win32/system_parameters.h"

namespace {

void ExpectTimeouts(int lowPower, int powerOff, int screenSaver, const char* when)
{
    win32_host::cPowerTimeouts timeouts = win32_host::PowerTimeouts();
    EXPECT_EQ(timeouts.lowPower, lowPower) << when;
    EXPECT_EQ(timeouts.powerOff, powerOff) << when;
    EXPECT_EQ(timeouts.screenSaver, screenSaver) << when;
}

TEST(PowerSettingsTest, TimeoutsAreSavedZeroedAndRestoredOnce)
{
    win32_host::SetPowerTimeouts({300, 600, 120});
    SavePowerSettings();
    ExpectTimeouts(0, 0, 0, "after saving");
    EXPECT_EQ(win32_host::ExecutionState(),
              ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED | ES_AWAYMODE_REQUIRED);

    // The repeated save must not replace the saved 300, 600 and 120 with the zeros now in force.
    SavePowerSettings();
    RestorePowerSettings();
    ExpectTimeouts(300, 600, 120, "a second save keeps the first saved values");
    EXPECT_EQ(win32_host::ExecutionState(), ES_CONTINUOUS);

    // The first restore freed the block, so these values must survive this restore.
    win32_host::SetPowerTimeouts({1, 2, 3});
    RestorePowerSettings();
    ExpectTimeouts(1, 2, 3, "restoring without a save writes nothing back");
    EXPECT_EQ(win32_host::ExecutionState(), ES_CONTINUOUS);
}

}
