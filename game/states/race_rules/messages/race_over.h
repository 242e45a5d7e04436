#pragma once
// RaceOver: the session message with which a peer whose race ended tells the host which of its
// own cars were still running and how far they had come, so that the results list them behind
// the finishers. It travels in the session envelope (message_type.h), little-endian:
//
//   offset        size  field
//   0             2     addressee endpoint id (i16)
//   2             4     type id: the hash of "RaceOver"
//   6             4     record count n (u32)
//   10 + 18 i     2     record i: session player id (u16)
//   12 + 18 i     4     best lap (f32, seconds)
//   16 + 18 i     4     progress lap (i32)
//   20 + 18 i     4     race-line segment (i32)
//   24 + 18 i     4     segment distance (f32)
//
// A reader refuses the message when the count asks for more records than the bytes left hold or
// than a race has players (8). Routing, sending and local delivery are the session's (Route in
// message_routing.h).

#include "game/session/byte_archive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct RaceOverRecord {
    static constexpr std::size_t kBytes = 2 + 4 + 4 + 4 + 4;
    void Serialize(ByteArchive& archive);

    uint16_t sessionPlayerId = 0;
    float bestLap = 0.0f;
    int32_t progressLap = 0;
    int32_t segment = 0;
    float segmentDistance = 0.0f;

    bool operator==(const RaceOverRecord&) const = default;
};

struct RaceOver {
    static constexpr const char* kTypeName = "RaceOver";
    void Serialize(ByteArchive& archive);
    // Appends a record; a full list grows to n + n/2 + 1 records first.
    void Append(const RaceOverRecord& record);

    std::vector<RaceOverRecord> records;
};
