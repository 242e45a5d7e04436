#pragma once
// The address of a peer: 16 bytes, the same in memory and on the wire.
//
//  offset 0  32 bits  IPv4 address, network byte order (127.0.0.1 is the bytes 7F 00 00 01);
//                     all ones: a Steam address (or, on a broadcast transport, 255.255.255.255);
//                     0: no peer
//  offset 4  16 bits  UDP port, little-endian; 0 for Steam and in-process addresses
//  offset 6  16 bits  reserved, 0
//  offset 8  64 bits  Steam ID, little-endian; 0 for IPv4 peers

#include <cstdint>

struct cNetAddress {
    uint32_t ipv4 = 0;      // bytes in network order as they lie in memory
    uint16_t port = 0;
    uint16_t reserved = 0;
    uint64_t steamId = 0;

    static constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

    bool IsSteam() const { return ipv4 == kAllOnes; }
    bool operator==(const cNetAddress&) const = default;
};
static_assert(sizeof(cNetAddress) == 16);

inline constexpr int kNetAddressWireSize = 16;

// The IPv4 field for the dotted address a.b.c.d.
uint32_t NetIPv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// The i-th octet (0 first) of an IPv4 field.
uint8_t NetIPv4Octet(uint32_t ipv4, int i);

cNetAddress MakeNetAddress(uint32_t ipv4, uint16_t port);
cNetAddress MakeSteamAddress(uint64_t steamId);
// 127.0.0.1, port 0: the source of every datagram an in-process peer hands over.
cNetAddress InProcessAddress();

// Whether two addresses name one peer: both Steam with the same Steam ID, or both IPv4 with
// the same address and port.
bool SamePeer(const cNetAddress& a, const cNetAddress& b);

void WriteNetAddress(const cNetAddress& address, uint8_t out[kNetAddressWireSize]);
cNetAddress ReadNetAddress(const uint8_t in[kNetAddressWireSize]);
