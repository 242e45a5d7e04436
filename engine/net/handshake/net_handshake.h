#pragma once
// What the client and the server share of the handshake that admits a client: the server
// description, the throw-away keys that prove the client received the server's Welcome, the
// client data blob and the reader of Disconnect reasons.
//
// Payloads (after the 12-byte header, little-endian):
//   Hello       client > server  u32 identity length, identity bytes, OWN (KeySize bytes)
//   Welcome     server > client  AUTH = SERVER ^ CLIENT (KeySize bytes); packet exactly KeySize + 12
//   Connect     client > server  CHECK = CHALLENGE ^ OWN (KeySize bytes), client data blob
//   Connect     server > client  u32 client id, address (16), u32 20, NetHostParams (20), u32 1,
//                                u8 event in progress, u32 N, N x {u32 id, address, blob}
//   Disconnect  either way       u32 reason
// A client data blob is a u32 length and that many bytes.

#include "engine/core/io/byte_array.h"
#include "engine/net/transport/net_packet.h"
#include "engine/net/transport/net_result.h"

#include <cstdint>

class cNetChannel;

// A disconnect reason as the 32-bit value on the wire and in events.
constexpr int32_t NetReason(NetDisconnectReason reason)
{
    return static_cast<int32_t>(reason);
}

// The server description, copied verbatim into the server's Connect.
struct NetHostParams {
    uint32_t maxClients = 0;        // 0: no limit
    uint32_t options = 0;           // kNetHostAddressFilter
    uint16_t port = 0;
    uint16_t unused = 0;
    int32_t transportKind = 0;
    uint8_t joinableDuringEvent = 0;
    uint8_t reserved[3] = {};
};
static_assert(sizeof(NetHostParams) == 20);

inline constexpr uint32_t kNetHostAddressFilter = 1;
// The constants that frame the server's Connect.
inline constexpr uint32_t kNetConnectDescriptionSize = 20;
inline constexpr uint32_t kNetConnectEventFlagCount = 1;
// Largest client data blob content a server takes and repeats to the others.
inline constexpr uint32_t kNetClientDataLimit = 1024;
// Silence of the client between its Connect and the connected state.
inline constexpr uint64_t kNetSettleTime = 1000;

// Sizes the key to `length` and fills it from the system's random source. False (key
// unchanged) unless the length is a non-zero power of two.
bool GenerateHandshakeKey(cByteArray& key, uint32_t length);
// Sizes the key to `length` and zeroes it; the same power-of-two rule.
bool ResizeHandshakeKey(cByteArray& key, uint32_t length);
// out = a XOR b; false when a and b differ in length.
bool CombineHandshakeKeys(cByteArray& out, const cByteArray& a, const cByteArray& b);

inline bool IsPacket(const cNetPacket& packet, NetPacketType type)
{
    return packet.Type() == static_cast<uint8_t>(type);
}

// A Ping or Pong carrying a time (u64 ms) on the channel.
NetResult SendTimeEcho(cNetChannel& channel, NetPacketType type, uint64_t time);

// The ping deadline of a Ping that has not left yet. Its Pong is due within PingIdleTime of the
// flush that put it on the wire, not of the step that queued it: a worker that falls behind
// must not give up on a Ping that its peer has had no chance to answer.
inline constexpr uint64_t kNetPingNotSent = UINT64_MAX;

// The Ping a side has outstanding.
struct cNetOutstandingPing {
    uint64_t deadline = 0;      // 0: no Ping outstanding; kNetPingNotSent until it has left
    uint8_t sequence = 0;
    uint64_t time = 0;          // the time it carries, which its Pong echoes
};

// Queues a Ping carrying `now` and makes it the outstanding one, its deadline kNetPingNotSent.
void SendPing(cNetChannel& channel, uint64_t now, cNetOutstandingPing& ping);
// Right after a flush: the deadline of a Ping that has now left runs `allowed` ms from `now`;
// any other deadline stays.
void MovePingDeadlineAfterFlush(cNetOutstandingPing& ping, const cNetChannel& channel, uint64_t now,
                                uint64_t allowed);

// Nothing checks a datagram's sender, so a control packet that does not parse may come from
// anyone: it is dropped and counted (malformed), never a reason to end the connection.

// Answers a Ping with a Pong carrying its time; a Ping whose time is cut short is dropped.
void AnswerPing(cNetChannel& channel, cNetPacket& ping);

enum class NetPongCheck {
    InTime,     // the outstanding Ping is answered
    Late,       // the reason to disconnect: PingTimeOut
    CutShort,   // dropped: it answers nothing
    Stray,      // dropped: it answers no Ping of this side (a forged Ping's, answered by the peer)
};
// A Pong answers the outstanding Ping when it echoes its time. It is in time when it came back
// within twice `timeout` ms of that time, or of when the Ping left when that was later (the
// ping deadline ran from then). A Pong cut short or stray is counted.
NetPongCheck CheckPong(cNetPacket& pong, uint64_t now, uint64_t timeout, const cNetOutstandingPing& ping);

// Replaces the array's bytes; false when memory is exhausted.
bool AssignBytes(cByteArray& target, const uint8_t* data, uint32_t count);

// The reason of a Disconnect at the packet's read position, or `absent` when it is cut short.
int32_t ReadDisconnectReason(cNetPacket& packet, int32_t absent);

// Takes the rest of the packet as a client data blob, length prefix included. The prefix must
// equal the bytes that follow and stay within kNetClientDataLimit; else BadProtocol and the
// blob unchanged.
NetResult ReadClientDataBlob(cNetPacket& packet, cByteArray& blob);
