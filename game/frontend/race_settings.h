#pragma once
// RaceSettings: the settings of one playlist race.
//
// Serialised through the session-message archive in field order: race mode, lap count, the
// two unnamed floats, Reverse, the name string (32-bit length, then its characters), car class,
// Short, Shortcuts, Barrels, track index, difficulty, the final byte. Integers and floats take
// 4 bytes, flags 1, all little-endian: 37 bytes plus the string's characters.

#include <cstddef>
#include <cstdint>
#include <string>

class ByteArchive;

enum : uint32_t {
    kRaceModeStandard = 0,
    kRaceModeElimination = 1,
    kRaceModeTimeTrial = 2,
    kRaceModeHotSpot = 3,
};

struct RaceSettings {
    // The fewest bytes a serialised RaceSettings takes (an empty string).
    static constexpr std::size_t kLeastBytes = 37;

    uint32_t raceMode = kRaceModeStandard;
    uint32_t lapCount = 0;
    float valueA = 0.0f;
    float valueB = 0.0f;
    uint8_t reverse = 0;        // 1: the track is driven reversed
    std::string name;
    uint32_t carClass = 0;
    uint8_t shortLayout = 0;    // the short layout
    uint8_t shortcuts = 0;      // shortcuts enabled
    uint8_t barrels = 0;        // barrels and cones on the track
    uint32_t trackIndex = 0;
    float difficulty = 0.0f;    // 0 to 1
    uint8_t finalByte = 0;

    bool operator==(const RaceSettings&) const = default;

    // Writes or reads the fields through the archive.
    void Serialize(ByteArchive& archive);
};

// Copies every field of `source` into `destination`, the string by value.
inline void CopyRaceSettings(RaceSettings& destination, const RaceSettings& source)
{
    destination = source;
}
