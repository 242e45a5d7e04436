#pragma once
// EliminateCar: the session message with which the host of an online elimination race tells the
// other machines which car it eliminated, so that every machine drops the same car at every
// elimination whatever its own standings and lap reports say then. The host sends it to the
// others from its own peer; a joining machine eliminates only the cars it names. It travels in the
// session envelope (message_type.h), little-endian:
//
//   offset  size  field
//   0       2     addressee endpoint id (i16): the host's peer
//   2       4     type id: the hash of "EliminateCar"
//   6       2     session player id of the car's player (u16)
//   8       4     the car's best lap as the host knew it (f32, seconds; FLT_MAX: none)
//
// The best lap travels along because the car's own machine may have timed a lap that the host
// had not heard of when it decided: every machine lists the eliminated car with the host's.

#include "game/session/byte_archive.h"

#include <cstdint>

struct EliminateCar {
    static constexpr const char* kTypeName = "EliminateCar";

    void Serialize(ByteArchive& archive)
    {
        archive.UShort(sessionPlayerId);
        archive.Float(bestLap);
    }

    uint16_t sessionPlayerId = 0;
    float bestLap = 0.0f;
};
