#pragma once
// The display-mode records of the window manager, one per monitor, and the render platform's
// operation that fills their resolution lists (EnumerateDisplayModes: the distinct resolutions
// of at least 1024 x 720 that the monitor's adapter offers, each with its refresh rates).
// Until a render platform registers itself the lists stay empty.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"
#include "host/win32/monitors.h"

#include <cstdint>

struct cDisplayResolution {
    int32_t width;
    int32_t height;
    cArray<int32_t> refreshRates;
};

struct cDisplayModeRecord {
    cString name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    HMONITOR monitor = nullptr;
    uint8_t valid = 1;
    uint8_t primary = 0;
    int32_t modeWidth = 0;
    int32_t modeHeight = 0;
    int32_t refreshRate = 0;
    cArray<cDisplayResolution> resolutions;
};

class cRIDisplayModeSource {
public:
    // Returns a count that callers ignore.
    virtual int32_t EnumerateDisplayModes(cArray<cDisplayModeRecord>& records) = 0;

    static cRIDisplayModeSource* Current();
    static void SetCurrent(cRIDisplayModeSource* source);

protected:
    ~cRIDisplayModeSource() = default;
};
