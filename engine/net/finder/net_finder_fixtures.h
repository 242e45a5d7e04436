#pragma once
// ServerInformation packets assembled byte by byte from the wire layout, for the finder tests
// and the fuzz corpus: header (type 1, channel 0, sequence 0), u32 identity length, identity,
// then the optional rest the game's server writes.

#include "engine/net/transport/net_test_fixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace finder_fixtures {

inline void Append32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The packet with `payload` after the header, length field filled and sealed.
inline std::vector<uint8_t> Packet(uint8_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    uint16_t length = static_cast<uint16_t>(bytes.size() - 2);
    bytes[0] = static_cast<uint8_t>(length);
    bytes[1] = static_cast<uint8_t>(length >> 8);
    return net_fixtures::Sealed(bytes);
}

// The identity part of a ServerInformation payload.
inline std::vector<uint8_t> Identity(const std::vector<uint8_t>& identity)
{
    std::vector<uint8_t> payload;
    Append32(payload, static_cast<uint32_t>(identity.size()));
    payload.insert(payload.end(), identity.begin(), identity.end());
    return payload;
}

// The engine server's ServerInformation: the identity only.
inline std::vector<uint8_t> EngineInformation(const std::vector<uint8_t>& identity)
{
    return Packet(1, Identity(identity));
}

// The game server's ServerInformation: identity, name, maximum and connected clients.
inline std::vector<uint8_t> GameInformation(const std::vector<uint8_t>& identity, const std::string& name,
                                            uint32_t maximum, uint32_t connected)
{
    std::vector<uint8_t> payload = Identity(identity);
    Append32(payload, static_cast<uint32_t>(name.size()));
    payload.insert(payload.end(), name.begin(), name.end());
    Append32(payload, maximum);
    Append32(payload, connected);
    return Packet(1, payload);
}

}  // namespace finder_fixtures
