// Datagrams from the network into a connection that tracks acknowledgements, its packets routed
// into reliable and unreliable channels. The first input byte is a switch: bit 0 set stores the
// right checksum in the datagram (the rest of the input) so that the reader beyond it is reached.

#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_connection.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 70000)
        return 0;
    const cNetAddress peer = MakeNetAddress(NetIPv4(127, 0, 0, 1), 7000);
    cNetPacketPool pool;
    cNetConnection* connection = new cNetConnection(&pool);
    connection->peerAddress = peer;
    auto* set = new cNetChannelSet(connection);
    set->AddChannel(0, new cNetReliableChannel());
    set->AddChannel(1, new cNetReliableChannel());
    set->AddChannel(2, new cNetChannel());

    cNetPacket* packet = pool.Acquire();
    if (packet->InitFromDatagram(peer, data + 1, static_cast<uint32_t>(size - 1)) != NetResult::OK) {
        pool.Release(packet);
    } else {
        if ((data[0] & 1) != 0)
            packet->Finalize();
        connection->ReceiveDatagram(packet);
        while (!connection->incoming.IsEmpty())
            set->Dispatch(connection->incoming.PopFront());
        for (cNetChannel* channel : set->channels) {
            while (cNetPacket* received = channel->PopReceived())
                pool.Release(received);
        }
        connection->Flush();
    }
    delete set;
    delete connection;
    return 0;
}
