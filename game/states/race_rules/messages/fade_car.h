#pragma once
// FadeCar: the session message with which the host of an online elimination race tells the other
// machines which car fades out before its next elimination, so that every machine fades the car
// that the host then eliminates (EliminateCar). The host names the car as its fade begins, and
// again whenever the car to go changes during the fade; a joining machine fades the named car
// over the seconds left. It travels in the session envelope (message_type.h), little-endian:
//
//   offset  size  field
//   0       2     addressee endpoint id (i16): the host's peer
//   2       4     type id: the hash of "FadeCar"
//   6       2     session player id of the car's player (u16)
//   8       4     seconds left until the car's elimination on the host's clock (f32)

#include "game/session/byte_archive.h"

#include <cstdint>

struct FadeCar {
    static constexpr const char* kTypeName = "FadeCar";

    void Serialize(ByteArchive& archive)
    {
        archive.UShort(sessionPlayerId);
        archive.Float(secondsLeft);
    }

    uint16_t sessionPlayerId = 0;
    float secondsLeft = 0.0f;
};
