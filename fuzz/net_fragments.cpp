// Packets fed to a reliable channel: ordering, duplicates and fragment reassembly. The input is
// a run of packets, each a 16-bit little-endian size followed by that many bytes.

#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_connection.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 200000)
        return 0;
    const cNetAddress peer = MakeNetAddress(NetIPv4(127, 0, 0, 1), 7000);
    cNetPacketPool pool;
    cNetConnection* connection = new cNetConnection(&pool);
    auto* set = new cNetChannelSet(connection);
    auto* channel = new cNetReliableChannel();
    set->AddChannel(0, channel);

    size_t at = 0;
    while (at + 2 <= size) {
        uint32_t length = data[at] | data[at + 1] << 8;
        at += 2;
        if (length > size - at)
            length = static_cast<uint32_t>(size - at);
        cNetPacket* packet = pool.Acquire();
        if (packet->InitFromDatagram(peer, data + at, length) == NetResult::OK)
            channel->Receive(packet);
        else
            pool.Release(packet);
        at += length;
        while (cNetPacket* received = channel->PopReceived())
            pool.Release(received);
    }
    delete set;
    delete connection;
    return 0;
}
