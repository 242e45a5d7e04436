/*
 * Checks that the Playlist message carries its campaign-event byte through unchanged. A fuzzed
 * body with the flag set to 0, 1 and 0xee is wrapped in an envelope and read. Both the read flag
 * and the bytes written back must match.
 */
#include "game/session/game/peer_messages.h"

#include "game/session/message_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A playlist body found by fuzzing: no races, arbitrary values, flag A 0x5d and the
// campaign-event flag byte (offset kCampaignEventAt) 0xee.
const std::vector<uint8_t> kOddPlaylist = {0x00, 0x00, 0x00, 0x00, 0x7a, 0x0a, 0x00, 0x02, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0xf6, 0xff, 0xff, 0xff, 0xff, 0xff, 0x07,
                                           0x00, 0x00, 0x00, 0x00, 0x5d, 0xee, 0x00, 0x3d, 0x00, 0x00};
constexpr std::size_t kCampaignEventAt = 25;

// Keeps the first six bytes WriteMessage puts before an empty Playlist's body for addressee 3,
// then appends the given body after them.
std::vector<uint8_t> Envelope(const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes;
    Playlist empty;
    WriteMessage(3, empty, bytes);
    bytes.resize(6);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

}  // namespace

TEST(PlaylistMessage, WritesBackTheCampaignEventFlagAsRead)
{
    for (uint8_t flag : {uint8_t(0), uint8_t(1), uint8_t(0xee)}) {
        std::vector<uint8_t> body = kOddPlaylist;
        body[kCampaignEventAt] = flag;
        const std::vector<uint8_t> envelope = Envelope(body);
        Playlist message;
        int16_t addressee = 0;
        ASSERT_TRUE(ReadMessage(envelope.data(), envelope.size(), addressee, message));
        EXPECT_EQ(message.campaignEvent, flag);
        std::vector<uint8_t> written;
        WriteMessage(addressee, message, written);
        // Byte equality shows that a flag of 0xee is written back as 0xee, not narrowed to 1.
        EXPECT_EQ(written, envelope) << "flag " << int(flag);
    }
}
