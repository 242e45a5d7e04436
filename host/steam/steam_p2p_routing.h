#pragma once
// The loopback leg of the Steam peer-to-peer stand-in: one UDP socket per process through the
// sockets stand-in (so only 127.0.0.0/8 is ever reached) that carries packets to and from
// Steam IDs living in other processes. Called under the networking lock.

#include "host/steam/steam_networking.h"

#include <cstdint>
#include <functional>
#include <vector>

class cP2PRouting {
public:
    ~cP2PRouting() { Close(); }

    // Replaces the port and the peer list; the socket opens at the next use.
    void Configure(uint16_t port, std::vector<steam_host::cP2PPeer> peers);
    void Close();
    // False when `target` lives in no listed process.
    bool Send(const steam_host::cP2PPacket& packet);
    // Hands every datagram waiting on the socket to `deliver`.
    void Drain(const std::function<void(steam_host::cP2PPacket&&)>& deliver);

private:
    bool Open();

    uint16_t m_port = 0;
    std::vector<steam_host::cP2PPeer> m_peers;
    uintptr_t m_socket = ~uintptr_t{0};
    bool m_failed = false;      // opening failed; not retried until configured again
};
