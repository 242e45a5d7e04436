/*
 * Tests a packer that lays out two byte arrays behind a little-endian header holding the total
 * size and both lengths, and an Unpack that must turn down malformed blobs without touching the
 * data it already holds.
 */
#include "engine/online/match_session_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// [total 17][first 2][second 3] "ab" "xyz", little-endian words.
const std::vector<uint8_t> kFixture = {
    17, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'x', 'y', 'z',
};

TEST(MatchSessionData, PacksBothArraysBehindTheirLengths)
{
    MatchSessionData data;
    const uint8_t first[] = {'a', 'b'};
    const uint8_t second[] = {'x', 'y', 'z'};
    data.SetFirst(first, 2);
    data.SetSecond(second, 3);
    EXPECT_EQ(data.Packed(), kFixture);
    data.SetSecond(second, 1);
    // With one second byte instead of three, the packed size is 12 header bytes + 2 + 1 = 15, so
    // Packed reflects the later SetSecond.
    EXPECT_EQ(data.Packed().size(), 15u) << "rebuilt after a change";
    data.Clear();
    // After Clear both lengths are 0 and the total is the bare 12-byte header.
    EXPECT_EQ(data.Packed(), (std::vector<uint8_t>{12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MatchSessionData, UnpacksTheFixture)
{
    MatchSessionData data;
    ASSERT_TRUE(data.Unpack(kFixture.data(), kFixture.size()));
    EXPECT_EQ(data.First(), (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(data.Second(), (std::vector<uint8_t>{'x', 'y', 'z'}));
    EXPECT_EQ(data.Packed(), kFixture);

    std::vector<uint8_t> trailing = kFixture;
    trailing.push_back(0xEE);
    ASSERT_TRUE(data.Unpack(trailing.data(), trailing.size())) << "bytes after the total are not read";
    EXPECT_EQ(data.Packed(), kFixture);
}

TEST(MatchSessionData, RefusesHostileBlobsAndKeepsWhatItHad)
{
    // Copies the 17-byte fixture, overwrites the given offsets, then cuts it to `length`. Offsets
    // 0–3 hold the total, 4–7 the first length and 8–11 the second.
    const auto with = [](std::initializer_list<std::pair<size_t, uint8_t>> changes, size_t length = 17) {
        std::vector<uint8_t> bytes = kFixture;
        for (auto [at, value] : changes)
            bytes[at] = value;
        bytes.resize(length);
        return bytes;
    };
    // In the huge-total case byte 3 becomes 0x80, which gives a total of 0x80000011 against a
    // 17-byte blob.
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a header alone whose total counts bytes", with({}, 12)},
        {"shorter than the header", with({}, 5)},
        {"total past the blob", with({}, 16)},
        {"total not both lengths + 12", with({{0, 18}}, 17)},
        {"lengths that wrap to the total", with({{4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}, {8, 4}}, 17)},
        {"huge total", with({{3, 0x80}}, 17)},
    };
    // Each case starts from a first array of 'k', so a refused blob must leave it in place.
    for (const auto& c : cases) {
        MatchSessionData data;
        const uint8_t kept[] = {'k'};
        data.SetFirst(kept, 1);
        EXPECT_FALSE(data.Unpack(c.bytes.data(), c.bytes.size())) << c.why;
        EXPECT_EQ(data.First(), (std::vector<uint8_t>{'k'})) << c.why;
    }
    MatchSessionData data;
    EXPECT_FALSE(data.Unpack(nullptr, 20));
    const std::vector<uint8_t> empty = {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(data.Unpack(empty.data(), empty.size())) << "a machine without session data";
    EXPECT_TRUE(data.First().empty());
}

}
