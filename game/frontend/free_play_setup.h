#pragma once
// cFreePlaySetup: the player's last free-play choices, kept in the profile's save data.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"

#include <cstdint>

class cFreePlaySetup : public cObject {
    BRISOLT_CLASS(cFreePlaySetup, cObject);

public:
    static constexpr int32_t kCarClasses = 4;

    static void DeclareProperties(cClassRecord& record);

    cFreePlaySetup();

    int32_t RaceClass = 0;
    int32_t RaceMode = 0;
    int32_t TrackIndex = 0;
    bool Reverse = false;
    bool Short = false;
    bool Shortcuts = false;
    int32_t Laps = 3;
    int32_t AILevel = 2;
    cArray<int32_t> CarIndex;      // the car last chosen per car class
    int32_t SkinIndex = 0;
};
