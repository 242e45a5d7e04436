/*
 * Builds, compares and serializes peer addresses. The IPv4 field is copied as raw bytes in network
 * order, while port, reserved and Steam ID go through the little-endian helpers. As a result, the
 * 16-byte wire form matches the header's layout on any host.
 */
#include "engine/net/transport/net_address.h"

#include "engine/net/transport/net_little_endian.h"

#include <cstring>

uint32_t NetIPv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t octets[4] = {a, b, c, d};
    uint32_t ipv4;
    // Copying the octets instead of shifting them puts a first in memory on little- and big-endian
    // hosts alike.
    std::memcpy(&ipv4, octets, 4);
    return ipv4;
}

uint8_t NetIPv4Octet(uint32_t ipv4, int i)
{
    uint8_t octets[4];
    std::memcpy(octets, &ipv4, 4);
    // Meaningful only for i from 0 to 3.
    return octets[i];
}

cNetAddress MakeNetAddress(uint32_t ipv4, uint16_t port)
{
    cNetAddress address;
    address.ipv4 = ipv4;
    address.port = port;
    return address;
}

cNetAddress MakeSteamAddress(uint64_t steamId)
{
    cNetAddress address;
    // The all-ones IPv4 field is what marks the address as Steam; port and reserved stay 0.
    address.ipv4 = cNetAddress::kAllOnes;
    address.steamId = steamId;
    return address;
}

cNetAddress InProcessAddress()
{
    return MakeNetAddress(NetIPv4(127, 0, 0, 1), 0);
}

bool SamePeer(const cNetAddress& a, const cNetAddress& b)
{
    // A Steam address never matches an IPv4 one. Steam peers compare by ID alone, and IPv4 peers
    // ignore the Steam ID and reserved field.
    if (a.IsSteam() || b.IsSteam())
        return a.IsSteam() && b.IsSteam() && a.steamId == b.steamId;
    return a.ipv4 == b.ipv4 && a.port == b.port;
}

void WriteNetAddress(const cNetAddress& address, uint8_t out[kNetAddressWireSize])
{
    // Copied unconverted because the field already holds network-order bytes.
    std::memcpy(out, &address.ipv4, 4);
    WriteLittleEndian(out + 4, address.port, 2);
    WriteLittleEndian(out + 6, address.reserved, 2);
    WriteLittleEndian(out + 8, address.steamId, 8);
}

cNetAddress ReadNetAddress(const uint8_t in[kNetAddressWireSize])
{
    cNetAddress address;
    std::memcpy(&address.ipv4, in, 4);
    address.port = static_cast<uint16_t>(ReadLittleEndian(in + 4, 2));
    address.reserved = static_cast<uint16_t>(ReadLittleEndian(in + 6, 2));
    address.steamId = ReadLittleEndian(in + 8, 8);
    return address;
}
