/*
 * Tests two handshake helpers. The key helpers must accept only non-zero power-of-two lengths,
 * produce random bytes and combine keys by XOR. The client data blob reader must accept a blob
 * only when its prefix matches the bytes after it and stays within kNetClientDataLimit, and must
 * leave the target untouched on any refusal.
 */
#include "engine/net/handshake/net_handshake.h"

#include "engine/net/handshake/net_scripted_peer.h"

#include <gtest/gtest.h>

using net_script::Bytes;

namespace {

// Copies the array's bytes into a vector, so gtest can compare and print them.
Bytes Of(const cByteArray& bytes)
{
    return Bytes(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

TEST(NetHandshakeKeys, KeysArePowerOfTwoSizedRandomAndCombinedByXor)
{
    cByteArray key;
    ASSERT_TRUE(GenerateHandshakeKey(key, 128));
    const Bytes first = Of(key);
    // 0, 100 and 129 are each not a non-zero power of two, so both calls must fail on the 128-byte
    // key.
    for (uint32_t length : {0u, 100u, 129u}) {
        EXPECT_FALSE(GenerateHandshakeKey(key, length)) << length;
        EXPECT_FALSE(ResizeHandshakeKey(key, length)) << length;
        EXPECT_EQ(Of(key), first) << length << ": the key keeps its length and content";
    }
    cByteArray second;
    ASSERT_TRUE(GenerateHandshakeKey(second, 128));
    EXPECT_NE(Of(second), first) << "not a function of the clock";

    cByteArray combined;
    ASSERT_TRUE(CombineHandshakeKeys(combined, key, second));
    cByteArray back;
    // XOR with the same key twice cancels, so this yields the first key again.
    ASSERT_TRUE(CombineHandshakeKeys(back, combined, second));
    EXPECT_EQ(Of(back), first) << "(a ^ b) ^ b = a";
    cByteArray shorter;
    ASSERT_TRUE(ResizeHandshakeKey(shorter, 64));
    EXPECT_EQ(Of(shorter), Bytes(64, 0));
    // A 128-byte and a 64-byte key differ in length, so the combine is refused.
    EXPECT_FALSE(CombineHandshakeKeys(combined, key, shorter));
}

TEST(NetHandshakeBlob, TheLengthPrefixMustMatchTheRestAndStayWithinTheLimit)
{
    struct Case {
        Bytes payload;
        NetResult result;
        const char* why;
    };
    Bytes atLimit = net_script::Blob(Bytes(kNetClientDataLimit, 'x'));
    Bytes overLimit = net_script::Blob(Bytes(kNetClientDataLimit + 1, 'x'));
    // `lying` claims 5 bytes but carries 1; `trailing` claims 1 but carries 2.
    Bytes lying = {5, 0, 0, 0, 'a'};
    Bytes trailing = {1, 0, 0, 0, 'a', 'b'};
    const std::vector<Case> cases = {
        {net_script::Blob({}), NetResult::OK, "empty"},
        {net_script::Blob({'a', 'b'}), NetResult::OK, "two bytes"},
        {atLimit, NetResult::OK, "at the limit"},
        {overLimit, NetResult::BadProtocol, "over the limit"},
        {lying, NetResult::BadProtocol, "a prefix longer than the bytes"},
        {trailing, NetResult::BadProtocol, "bytes beyond the prefix"},
        {{1, 0}, NetResult::BadProtocol, "no whole prefix"},
    };
    for (const Case& c : cases) {
        cNetPacket packet;
        packet.WriteHeader(static_cast<uint8_t>(NetPacketType::Client_DataChanged), 0, 1);
        packet.WriteBytes(c.payload.data(), static_cast<uint32_t>(c.payload.size()));
        // The reader starts at the read position, so it is moved past the 12-byte header.
        packet.readPosition = kNetPacketHeaderSize;
        cByteArray blob;
        const Bytes kept = {9, 9};
        // A known {9, 9} blob shows whether a refused case left it as it was.
        AssignBytes(blob, kept.data(), 2);
        EXPECT_EQ(ReadClientDataBlob(packet, blob), c.result) << c.why;
        // On success the blob is the whole payload, length prefix included.
        EXPECT_EQ(Of(blob), c.result == NetResult::OK ? c.payload : kept) << c.why;
    }
}

}  // namespace
