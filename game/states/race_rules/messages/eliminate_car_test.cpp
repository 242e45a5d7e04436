/*
 * Checks EliminateCar and FadeCar against bytes laid out by hand. Writing a message must give
 * those bytes, and reading them must give back the addressee and the fields. Input that is cut,
 * padded or of another type must be refused.
 */
#include "game/states/race_rules/messages/eliminate_car.h"
#include "game/states/race_rules/messages/fade_car.h"

#include "game/session/message_type.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Addressee endpoint 2, the hash of "EliminateCar" worked out by hand (0x02A09CB2), session player
// 0x0103 and the best lap 30.29 s (0x41F251EC).
const Bytes kLayout = {0x02, 0x00, 0xB2, 0x9C, 0xA0, 0x02, 0x03, 0x01, 0xEC, 0x51, 0xF2, 0x41};

TEST(EliminateCarMessage, WritesAndReadsTheLayoutByteForByte)
{
    EliminateCar message{0x0103, 30.29f};
    Bytes written;
    WriteMessage(2, message, written);
    EXPECT_EQ(written, kLayout);

    int16_t addressee = 0;
    EliminateCar read;
    ASSERT_TRUE(ReadMessage(kLayout.data(), kLayout.size(), addressee, read));
    EXPECT_EQ(addressee, 2);
    EXPECT_EQ(read.sessionPlayerId, 0x0103);
    EXPECT_EQ(read.bestLap, 30.29f);

    // FLT_MAX is the no-lap value and must come back unchanged through a write and a read.
    EliminateCar none{7, FLT_MAX};
    WriteMessage(2, none, written);
    ASSERT_TRUE(ReadMessage(written.data(), written.size(), addressee, read));
    EXPECT_EQ(read.bestLap, FLT_MAX) << "a car without a lap keeps none";
}

TEST(EliminateCarMessage, ShortOrLongBodiesAndOtherTypesAreRefused)
{
    Bytes cut = kLayout;
    cut.pop_back();
    Bytes extra = kLayout;
    extra.push_back(0);
    Bytes otherType = kLayout;
    // One bit flipped in the type id's lowest byte gives an id that is not EliminateCar's.
    otherType[2] ^= 1;
    // The cases are: no bytes, the header plus one body byte, the body one byte short, one byte
    // over, and the altered type id.
    for (const Bytes& bytes : {Bytes{}, Bytes(kLayout.begin(), kLayout.begin() + 7), cut, extra, otherType}) {
        int16_t addressee = 0;
        EliminateCar read;
        EXPECT_FALSE(ReadMessage(bytes.data(), bytes.size(), addressee, read)) << bytes.size();
    }
}

// Addressee endpoint 2, the hash of "FadeCar" worked out by hand (0xFB72AEF8), session player
// 0x0103 and 0.75 s left (0x3F400000).
const Bytes kFadeLayout = {0x02, 0x00, 0xF8, 0xAE, 0x72, 0xFB, 0x03, 0x01, 0x00, 0x00, 0x40, 0x3F};

TEST(FadeCarMessage, WritesAndReadsTheLayoutByteForByte)
{
    FadeCar message{0x0103, 0.75f};
    Bytes written;
    WriteMessage(2, message, written);
    EXPECT_EQ(written, kFadeLayout);

    int16_t addressee = 0;
    FadeCar read;
    ASSERT_TRUE(ReadMessage(kFadeLayout.data(), kFadeLayout.size(), addressee, read));
    EXPECT_EQ(addressee, 2);
    EXPECT_EQ(read.sessionPlayerId, 0x0103);
    EXPECT_EQ(read.secondsLeft, 0.75f);

    Bytes cut = kFadeLayout;
    cut.pop_back();
    EXPECT_FALSE(ReadMessage(cut.data(), cut.size(), addressee, read));
    // Both messages are 12 bytes with the same field sizes, so only the type id tells an
    // EliminateCar from a FadeCar.
    EXPECT_FALSE(ReadMessage(kLayout.data(), kLayout.size(), addressee, read)) << "an EliminateCar is no FadeCar";
}

}  // namespace
