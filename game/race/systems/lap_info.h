#pragma once
// LapInfo: the session message with which the machine of a car's player reports a completed
// lap to its peers. Body, little-endian: bestLapTime (float32), raceTime (float32),
// lapsCompleted (int32). Its type id is the hash of "LapInfo".

#include "game/session/byte_archive.h"

#include <cstdint>

struct LapInfo {
    static constexpr const char* kTypeName = "LapInfo";

    float bestLapTime = 0.0f;
    float raceTime = 0.0f;
    int32_t lapsCompleted = 0;

    void Serialize(ByteArchive& archive)
    {
        archive.Float(bestLapTime);
        archive.Float(raceTime);
        archive.Long(lapsCompleted);
    }
};
