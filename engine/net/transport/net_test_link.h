#pragma once
// Two connected transport ends over a deterministic datagram switch, driven by a test clock:
// each end has a pool, a transport, a connection and a channel set with a reliable channel 0
// and an unreliable channel 2. Step runs one worker step of both ends.

#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_connection.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_transport.h"
#include "host/sockets/datagram_switch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace net_test {

inline uint64_t gNow = 1000;
inline uint64_t TestClock()
{
    return gNow;
}

struct cEnd {
    cNetPacketPool pool;
    cNetTransport transport;
    cNetConnection connection{&pool};
    cNetChannelSet set{&connection};
    cNetReliableChannel* reliable = new cNetReliableChannel();
    cNetChannel* unreliable = new cNetChannel();
    std::vector<NetResult> failures;    // results of UpdateAll and Dispatch that were not OK
    std::vector<uint8_t> buffer = std::vector<uint8_t>(65536);   // a datagram read, kept between steps

    cEnd()
    {
        set.AddChannel(0, reliable);
        set.AddChannel(2, unreliable);
    }

    // Reads every datagram due and routes its packets into the channels.
    void Receive()
    {
        for (;;) {
            uint32_t size = static_cast<uint32_t>(buffer.size());
            cNetAddress source;
            if (transport.ReceiveFrom(buffer.data(), size, &source) != NetResult::OK)
                break;
            cNetPacket* packet = pool.Acquire();
            if (packet->InitFromDatagram(source, buffer.data(), size) != NetResult::OK) {
                pool.Release(packet);
                continue;
            }
            connection.ReceiveDatagram(packet);
        }
        while (!connection.incoming.IsEmpty()) {
            NetResult routed = set.Dispatch(connection.incoming.PopFront());
            if (routed != NetResult::OK)
                failures.push_back(routed);
        }
    }

    void Update()
    {
        NetResult updated = set.UpdateAll();
        if (updated != NetResult::OK)
            failures.push_back(updated);
        connection.Flush();
    }
};

class cLink {
public:
    explicit cLink(const cSwitchSettings& settings) : network(WithClock(settings))
    {
        StartNetworking();
        SetNetClock(TestClock);
        sockets_host::UseSwitch(&network);
        a.transport.Open(kNetTransportUdp, 0, 0);
        b.transport.Open(kNetTransportUdp, 0, 0);
        a.connection.transport = &a.transport;
        b.connection.transport = &b.transport;
        a.connection.peerAddress = AddressOf(b);
        b.connection.peerAddress = AddressOf(a);
    }
    ~cLink()
    {
        a.transport.Close();
        b.transport.Close();
        sockets_host::UseSwitch(nullptr);
        SetNetClock(nullptr);
    }

    static cNetAddress AddressOf(const cEnd& end) { return MakeNetAddress(NetIPv4(127, 0, 0, 1), end.transport.port); }

    // One worker step of both ends, then the clock moves on.
    void Step(uint64_t milliseconds = 10)
    {
        a.Update();
        b.Update();
        a.Receive();
        b.Receive();
        gNow += milliseconds;
    }

    cDatagramSwitch network;
    cEnd a;
    cEnd b;

private:
    static cSwitchSettings WithClock(cSwitchSettings settings)
    {
        settings.clock = TestClock;
        return settings;
    }
};

// A packet of `size` bytes on the channel, payload counting from `seed`.
inline cNetPacket* MakePacket(cNetChannel& channel, uint32_t size, uint8_t seed)
{
    cNetPacket* packet = channel.NewPacket(22);
    std::vector<uint8_t> payload(size - kNetPacketHeaderSize);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(seed + i);
    packet->WriteBytes(payload.data(), static_cast<uint32_t>(payload.size()));
    return packet;
}

}  // namespace net_test
