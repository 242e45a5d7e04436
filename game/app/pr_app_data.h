#pragma once
// cPRAppData: the game's application data, which names the application "Zarnith" (the
// single-instance lock, the main window, the profile's file names).

#include "engine/core/app/app_data.h"

class cPRAppData : public cAppData {
    BRISOLT_CLASS(cPRAppData, cAppData);

public:
    static constexpr const char* kApplicationName = "Zarnith";

    cPRAppData();
};
