#pragma once
// Counts of the datagrams and packets the network layer drops, by kind, process-wide, so that a
// bad peer shows: the game reports them (rate-limited) in its run report. Counting is lock-free:
// the receive workers and the net interfaces' workers count, the main thread takes the counts.

#include "engine/net/transport/net_result.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum class NetDropKind : uint8_t {
    Short,          // shorter than a packet header
    BadCRC,         // the checksum is wrong
    UnknownSender,  // from an address the receiver has no connection with
    Oversized,      // larger than the transport or a channel takes
    Malformed,      // names a channel the connection lacks, or does not parse
    OutOfWindow,    // a reliable packet's sequence is neither due soon nor lately delivered
    UnknownTarget,  // a remote client's Data packet to relay names no connected client
    StrayPong,      // a Pong that answers no Ping of the receiver
    ExtraRival,     // a reliable packet on a sequence that kNetPacketsPerSequence others took
    FalseSender,    // a message to relay that names a client other than the one it came from as its sender
    Surplus,        // an unreliable packet to relay beyond its sender's byte budget
    WrongChannel,   // a message on a channel that its type does not travel on
    OutOfRole,      // a session message that its sender's machine may not say: only the host's, or another machine's
    Count
};

using NetDropCounts = std::array<uint32_t, static_cast<std::size_t>(NetDropKind::Count)>;

void CountNetDrop(NetDropKind kind);
// A received packet that a connection's channels refused (the result of their dispatch):
// BufferOverflow counts as oversized, anything else as malformed.
void CountRefusedPacket(NetResult refusal);
// The counts since the last take (or the start), which start again at 0.
NetDropCounts TakeNetDrops();
// The name of a kind for a report: "short", "bad CRC", "unknown sender", "oversized", "malformed",
// "out of window", "unknown target", "stray Pong", "extra rival", "false sender", "surplus",
// "wrong channel", "out of role".
const char* NetDropKindName(NetDropKind kind);
