/*
 * Checks that bytes survive packing into words and back for sizes around word boundaries, that a
 * Length the words cannot hold is refused, and how IPv4 and Steam network addresses map to session
 * addresses.
 */
#include "game/session/net/session_net_message.h"
#include "game/session/net/session_net_link.h"

#include "engine/net/transport/net_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(SessionNetMessage, BytesPackFourToAWordAndUnpackWhole)
{
    // Sizes cover empty input, a partial word, an exact word, and a word plus one and three bytes.
    for (std::size_t size : {0u, 1u, 4u, 5u, 7u}) {
        std::vector<uint8_t> bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(0xF0 + i));
        cSessionNetMessage message;
        message.Pack(bytes.data(), bytes.size());
        EXPECT_EQ(message.Words.Count(), static_cast<int32_t>((size + 3) / 4)) << size;
        // Starting non-empty shows that Unpack replaces the vector's contents rather than
        // appending.
        std::vector<uint8_t> unpacked = {9, 9};
        ASSERT_TRUE(message.Unpack(unpacked)) << size;
        EXPECT_EQ(unpacked, bytes) << size;
    }
    cSessionNetMessage word;
    const uint8_t four[] = {1, 2, 3, 4};
    word.Pack(four, sizeof four);
    EXPECT_EQ(word.Words[0], 0x04030201) << "little-endian within the word";
}

TEST(SessionNetMessage, ALengthTheWordsCannotHoldIsRefused)
{
    cSessionNetMessage message;
    const uint8_t bytes[] = {1, 2, 3};
    message.Pack(bytes, sizeof bytes);
    std::vector<uint8_t> unpacked;
    // 5 overruns the single word, -1 is negative, and 0x7FFFFFFF checks the comparison does not
    // overflow.
    for (int32_t length : {5, -1, 0x7FFFFFFF}) {
        message.Length = length;
        EXPECT_FALSE(message.Unpack(unpacked)) << length;
    }
}

TEST(SessionNetLink, AddressesOfIPv4AndSteamPeers)
{
    EXPECT_EQ(SessionAddressOf(MakeNetAddress(NetIPv4(127, 0, 0, 2), 24650)), (PeerAddress{0x7F000002u, 24650}));
    // The top 16 bits of the Steam id do not survive the fold.
    EXPECT_EQ(SessionAddressOf(MakeSteamAddress(0x0110000100000005ull)), (PeerAddress{5u, 0x0001}));
}

}  // namespace
