#pragma once
// What the network sequence targets share: the input read as datagrams from many loopback
// senders, a datagram switch on a clock of the target's own, and the check that stops the run
// when a bound is broken.
//
// Input: entries of a sender byte, a wait byte (tens of milliseconds that pass before the
// datagram arrives), a 16-bit little-endian length and that many datagram bytes (fewer when the
// input ends first).

#include "engine/net/transport/net_address.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_startup.h"
#include "host/sockets/datagram_switch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz_net {

struct cDatagram {
    uint8_t sender;
    uint64_t wait;
    const uint8_t* bytes;
    uint32_t size;
};

// The sender's address: 127.0.0.1 to 127.0.0.254 by the sender byte, each on its own port.
inline cNetAddress SenderAddress(uint8_t sender)
{
    return MakeNetAddress(NetIPv4(127, 0, 0, static_cast<uint8_t>(1 + sender % 254)),
                          static_cast<uint16_t>(5000 + sender));
}

class cDatagramReader {
public:
    cDatagramReader(const uint8_t* data, size_t size) : m_data(data), m_end(data + size) {}

    bool Next(cDatagram& datagram)
    {
        if (m_end - m_data < 4)
            return false;
        datagram.sender = m_data[0];
        datagram.wait = 10 * uint64_t{m_data[1]};
        size_t length = m_data[2] | (size_t{m_data[3]} << 8);
        m_data += 4;
        if (length > static_cast<size_t>(m_end - m_data))
            length = static_cast<size_t>(m_end - m_data);
        datagram.bytes = m_data;
        datagram.size = static_cast<uint32_t>(length);
        m_data += length;
        return true;
    }

private:
    const uint8_t* m_data;
    const uint8_t* m_end;
};

inline uint64_t gNow = 1000;
inline uint64_t Clock()
{
    return gNow;
}

// The switch and the clock in place while it lives.
class cNetwork {
public:
    cNetwork() : network(Settings())
    {
        StartNetworking();
        gNow = 1000;
        SetNetClock(Clock);
        sockets_host::UseSwitch(&network);
    }
    ~cNetwork()
    {
        sockets_host::UseSwitch(nullptr);
        SetNetClock(nullptr);
    }
    cNetwork(const cNetwork&) = delete;
    cNetwork& operator=(const cNetwork&) = delete;

    cDatagramSwitch network;

private:
    static cSwitchSettings Settings()
    {
        cSwitchSettings settings;
        settings.clock = Clock;
        return settings;
    }
};

// A broken bound is a finding.
inline void Check(bool held, const char* bound)
{
    if (!held) {
        std::fprintf(stderr, "bound broken: %s\n", bound);
        std::abort();
    }
}

}  // namespace fuzz_net
