#pragma once
// The addresses of the peers of a session that has lately ended for the holder (a server's client
// dropped, kicked or gone; a client's server and the session's other clients once its connection
// ended), each kept for kNetEndedPeerMemory from the end, at most kNetMaxEndedPeers of them: a
// further one takes the place of the one due to be forgotten first. What such a peer still sends
// (resends from before it heard of the end, datagrams late on the way, a Hello meant for the
// session's next host) comes from no stranger.

#include "engine/net/transport/net_address.h"

#include <array>
#include <cstdint>

inline constexpr int32_t kNetMaxEndedPeers = 16;
inline constexpr uint64_t kNetEndedPeerMemory = 60000;

class cNetEndedPeers {
public:
    // The peer's connection ended at `now`; an address already kept is kept from `now`.
    void Remember(const cNetAddress& address, uint64_t now);
    // Whether the address is a peer's whose connection ended less than kNetEndedPeerMemory
    // before `now`.
    bool Holds(const cNetAddress& address, uint64_t now) const;

private:
    struct cEntry {
        cNetAddress address;
        uint64_t forgetTime = 0;   // 0: empty
    };
    std::array<cEntry, kNetMaxEndedPeers> m_entries{};
};
