#pragma once
// RaceSettings: the settings of one playlist race.
//
// Serialised through the session-message archive (the race list of the Playlist message) in
// field order: race mode (one byte, read back zero-extended), lap count, the two unnamed floats,
// Reverse, the class name string (32-bit length, then its characters), car class, Short,
// Shortcuts, track index, difficulty; integers and floats take 4 bytes, flags 1, all
// little-endian: 32 bytes plus the string's characters. Barrels and the final byte are not sent:
// a race read into a new entry keeps their defaults.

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
    static constexpr std::size_t kLeastBytes = 32;

    uint32_t raceMode = kRaceModeStandard;
    uint32_t lapCount = 1;
    float valueA = 50000000.0f;   // read by the race rules as the time limit
    float valueB = 30.0f;         // read by the race rules as the finish wait
    uint8_t reverse = 0;          // 1: the track is driven reversed
    std::string name = "Class1";  // the car class's name
    uint32_t carClass = 0;
    uint8_t shortLayout = 0;      // the short layout
    uint8_t shortcuts = 1;        // shortcuts enabled
    uint8_t barrels = 1;          // barrels and cones on the track
    uint32_t trackIndex = 0;
    float difficulty = 0.5f;      // 0 to 1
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
