/*
 * Keeps the three saved time-outs in one pool block between a save and a restore. The block's
 * pointer also serves as the saved flag: a second save leaves the first values alone, and a
 * restore with nothing saved writes nothing back.
 */
#include "engine/core/app/power_settings.h"

#include <cstdint>

#include "engine/core/memory/memory_pools.h"
#include "host/win32/system_parameters.h"

namespace {

struct cPowerSetting {
    UINT getCode;
    UINT setCode;
};

// The order here fixes the meaning of each slot of gSavedTimeouts.
constexpr cPowerSetting kPowerSettings[3] = {
    {SPI_GETLOWPOWERTIMEOUT, SPI_SETLOWPOWERTIMEOUT},
    {SPI_GETPOWEROFFTIMEOUT, SPI_SETPOWEROFFTIMEOUT},
    {SPI_GETSCREENSAVETIMEOUT, SPI_SETSCREENSAVETIMEOUT},
};

// The three saved time-outs, in the order of kPowerSettings; null unless saved.
int32_t* gSavedTimeouts = nullptr;

}

void SavePowerSettings()
{
    if (gSavedTimeouts == nullptr) {
        // If the allocation fails, nothing is read or zeroed, yet the execution state below is
        // still declared.
        gSavedTimeouts = static_cast<int32_t*>(AllocFromPool(0, sizeof(int32_t) * 3));
        if (gSavedTimeouts != nullptr) {
            for (int i = 0; i < 3; ++i) {
                int value = 0;
                SystemParametersInfoA(kPowerSettings[i].getCode, 0, &value, 0);
                gSavedTimeouts[i] = value;
                // A set code with 0 as its parameter switches that time-out off.
                SystemParametersInfoA(kPowerSettings[i].setCode, 0, nullptr, 0);
            }
        }
    }
    SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED | ES_AWAYMODE_REQUIRED);
}

void RestorePowerSettings()
{
    if (gSavedTimeouts != nullptr) {
        for (int i = 0; i < 3; ++i)
            SystemParametersInfoA(kPowerSettings[i].setCode, static_cast<UINT>(gSavedTimeouts[i]), nullptr, 0);
        FreeToPool(gSavedTimeouts);
        // Cleared so that the next save reads the current values afresh.
        gSavedTimeouts = nullptr;
    }
    SetThreadExecutionState(ES_CONTINUOUS);
}
