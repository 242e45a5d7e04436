#pragma once
// A machine's network address as the session keeps it: IPv4 with the first dotted component in
// the most significant byte, and a port.

#include <cstdint>
#include <string>

struct PeerAddress {
    uint32_t ipv4 = 0;
    uint16_t port = 0;

    // 127.0.0.1:34568, the address of a local host peer.
    static constexpr PeerAddress LocalHost() { return {0x7F000001u, 34568}; }
    // 255.255.255.255:0, a peer whose address the session does not have.
    static constexpr PeerAddress Unknown() { return {0xFFFFFFFFu, 0}; }

    bool operator==(const PeerAddress& other) const = default;
    // "a.b.c.d:port".
    std::string ToString() const;
};
