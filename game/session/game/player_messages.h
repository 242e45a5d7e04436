#pragma once
// Game messages addressed to a player (besides CarSampleData, car_sample.h, and LapInfo, which
// the race progress system owns). Each travels in the session envelope; bodies, little-endian:
//
//   HotSpotUpdate        i16 endpoint id of the scoring player, i32 hot-spot number (from 1),
//                        i32 points, u8 flag
//   PlayerStatus         i32 lobby status: 1 busy, 2 ready
//   StartLobbyCountdown  empty

#include "game/session/byte_archive.h"

#include <cstdint>

struct HotSpotUpdate {
    static constexpr const char* kTypeName = "HotSpotUpdate";
    void Serialize(ByteArchive& archive)
    {
        archive.Short(endpointId);
        archive.Long(number);
        archive.Long(points);
        archive.UChar(flag);
    }

    int16_t endpointId = 0;
    int32_t number = 0;
    int32_t points = 0;
    uint8_t flag = 0;
};

struct PlayerStatus {
    static constexpr const char* kTypeName = "PlayerStatus";
    static constexpr int32_t kBusy = 1;
    static constexpr int32_t kReady = 2;
    void Serialize(ByteArchive& archive) { archive.Long(status); }

    int32_t status = kBusy;
};

struct StartLobbyCountdown {
    static constexpr const char* kTypeName = "StartLobbyCountdown";
    void Serialize(ByteArchive&) {}
};
