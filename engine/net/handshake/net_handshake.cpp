/*
 * Shared handshake and link helpers: make, zero and XOR-combine power-of-two keys, copy bytes,
 * read a disconnect reason and a length-prefixed client data blob, and run the ping and pong
 * exchange. SendPing records the sequence and time of its Ping. MovePingDeadlineAfterFlush starts
 * the answer window only once the channel has transmitted that sequence. CheckPong then judges the
 * echoed time against that window.
 */
#include "engine/net/handshake/net_handshake.h"

#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_tuning.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

bool IsKeyLength(uint32_t length)
{
    // Accepts powers of two only: 128 gives 128 & 127 == 0, while 96 gives 96 & 95 == 64 and is
    // refused.
    return length != 0 && (length & (length - 1)) == 0;
}

}  // namespace

bool GenerateHandshakeKey(cByteArray& key, uint32_t length)
{
    if (!IsKeyLength(length) || !key.Resize(length))
        return false;
    std::random_device source;
    for (uint32_t i = 0; i < length; i += 4) {
        uint32_t word = source();
        // The last word copies only the bytes still left, so a 2-byte key takes 2 bytes of one
        // word.
        std::memcpy(key.GetData() + i, &word, length - i < 4 ? length - i : 4);
    }
    return true;
}

bool ResizeHandshakeKey(cByteArray& key, uint32_t length)
{
    if (!IsKeyLength(length) || !key.Resize(length))
        return false;
    std::memset(key.GetData(), 0, length);
    return true;
}

bool CombineHandshakeKeys(cByteArray& out, const cByteArray& a, const cByteArray& b)
{
    if (a.GetLength() != b.GetLength() || !out.Resize(a.GetLength()))
        return false;
    for (size_t i = 0; i < a.GetLength(); ++i)
        out[i] = a[i] ^ b[i];
    return true;
}

bool AssignBytes(cByteArray& target, const uint8_t* data, uint32_t count)
{
    if (!target.Resize(count))
        return false;
    if (count != 0)
        std::memcpy(target.GetData(), data, count);
    return true;
}

int32_t ReadDisconnectReason(cNetPacket& packet, int32_t absent)
{
    uint32_t reason = 0;
    return packet.ReadU32(reason) == NetResult::OK ? static_cast<int32_t>(reason) : absent;
}

NetResult ReadClientDataBlob(cNetPacket& packet, cByteArray& blob)
{
    uint32_t start = packet.readPosition;
    uint32_t length = 0;
    // The length must equal what remains, so the blob ends the packet; a refused read restores the
    // read position.
    if (packet.ReadU32(length) != NetResult::OK || length > kNetClientDataLimit || length != packet.Remaining()) {
        packet.readPosition = start;
        return NetResult::BadProtocol;
    }
    // The stored blob keeps its 4-byte length prefix, so a length of 10 stores 14 bytes.
    if (!AssignBytes(blob, packet.bytes.GetData() + start, 4 + length))
        return NetResult::InternalError;
    packet.readPosition += length;
    return NetResult::OK;
}

NetResult SendTimeEcho(cNetChannel& channel, NetPacketType type, uint64_t time)
{
    cNetPacket* packet = channel.NewPacket(static_cast<uint8_t>(type));
    if (packet == nullptr)
        return NetResult::InternalError;
    packet->WriteU64(time);
    return channel.Send(packet);
}

void SendPing(cNetChannel& channel, uint64_t now, cNetOutstandingPing& ping)
{
    // The Ping takes the channel's next sequence, kept as 8 bits to match against what the channel
    // has transmitted.
    ping.sequence = static_cast<uint8_t>(channel.nextSequence);
    ping.time = now;
    ping.deadline = kNetPingNotSent;
    SendTimeEcho(channel, NetPacketType::Ping, now);
}

void MovePingDeadlineAfterFlush(cNetOutstandingPing& ping, const cNetChannel& channel, uint64_t now,
                                uint64_t allowed)
{
    if (ping.deadline == kNetPingNotSent && channel.HasTransmitted(ping.sequence))
        ping.deadline = now + allowed;
}

void AnswerPing(cNetChannel& channel, cNetPacket& ping)
{
    uint64_t time = 0;
    if (ping.ReadU64(time) != NetResult::OK) {
        CountNetDrop(NetDropKind::Malformed);
        return;
    }
    SendTimeEcho(channel, NetPacketType::Pong, time);
}

NetPongCheck CheckPong(cNetPacket& pong, uint64_t now, uint64_t timeout, const cNetOutstandingPing& ping)
{
    uint64_t time = 0;
    if (pong.ReadU64(time) != NetResult::OK) {
        CountNetDrop(NetDropKind::Malformed);
        return NetPongCheck::CutShort;
    }
    // A deadline of 0 means no ping is outstanding, and an echo of another time answers some other
    // ping.
    if (ping.deadline == 0 || time != ping.time) {
        CountNetDrop(NetDropKind::StrayPong);
        return NetPongCheck::Stray;
    }
    // Lateness counts from no earlier than the deadline minus PingIdleTime: with deadline 9000 and
    // PingIdleTime 4000, an echoed 3000 becomes 5000, and with timeout 1000 the pong is Late once
    // now passes 7000.
    if (ping.deadline != kNetPingNotSent)
        time = std::max(time, ping.deadline - NetTuning().PingIdleTime);
    return now > time + 2 * timeout ? NetPongCheck::Late : NetPongCheck::InTime;
}
