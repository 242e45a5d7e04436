#pragma once
// The session messages with which the host agrees a race's set-up: the hot spots of a hot-spot
// race, the grid order and every player's car. Each travels in the session envelope
// (message_type.h): i16 addressee, u32 type id, then its body, little-endian:
//
//   HotSpotList    u32 count, count x i32 hot-spot index
//   GridPosition   u32 count, count x {i16 endpoint id, u8 grid position}
//   CarDetails     u32 count, count x {i16 endpoint id, u32 length + bytes car name, u8 skin}
//
// vell::PlayersLeave and vell::PlayersAddRequest, which fill the race with computer drivers, are
// the session layer's (session_messages.h). A reader refuses the whole message when a count asks
// for more entries than the bytes left could hold or than a race has (8 players, kMaxHotSpots),
// or when a string runs past the end.

#include "game/session/byte_archive.h"

#include <cstdint>
#include <string>
#include <vector>

struct HotSpotList {
    static constexpr const char* kTypeName = "HotSpotList";
    static constexpr uint32_t kMaxHotSpots = 64;
    void Serialize(ByteArchive& archive);

    std::vector<int32_t> indexes;
};

struct GridPositionEntry {
    static constexpr std::size_t kLeastBytes = 2 + 1;
    void Serialize(ByteArchive& archive);

    int16_t endpointId = 0;
    uint8_t gridPosition = 0;

    bool operator==(const GridPositionEntry&) const = default;
};

struct GridPosition {
    static constexpr const char* kTypeName = "GridPosition";
    void Serialize(ByteArchive& archive);

    std::vector<GridPositionEntry> entries;
};

struct CarDetailsEntry {
    static constexpr std::size_t kLeastBytes = 2 + 4 + 1;
    void Serialize(ByteArchive& archive);

    int16_t endpointId = 0;
    std::string carName;
    uint8_t skin = 0;

    bool operator==(const CarDetailsEntry&) const = default;
};

struct CarDetails {
    static constexpr const char* kTypeName = "CarDetails";
    void Serialize(ByteArchive& archive);
    // Appends the entry unless its endpoint id is listed already; whether it was appended.
    bool Add(CarDetailsEntry entry);

    std::vector<CarDetailsEntry> entries;
};
