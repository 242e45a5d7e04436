// A game client connecting to the server at sender 0's address, fed a sequence of datagrams
// from that server and from strangers (input layout in net_datagram_sequence.h). After every
// datagram the bytes the client holds stay within what its channels may hold, and its events
// are taken as the network API takes them.

#include "engine/net/game/net_game_client.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_transport.h"
#include "fuzz/support/net_datagram_sequence.h"
#include "fuzz/support/net_fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every channel's received ring, reorder ring and reassembly, and the free packets kept.
constexpr uint64_t kHeldBytes = 3 * (kNetChannelReceiveLimit + 6 * uint64_t{kNetMaxReassembledSize + kNetPacketReserve}) +
                                uint64_t{kNetPacketPoolKeptFree} * kNetPacketKeptCapacity;

void DropEvents(cNetClient& client)
{
    cNetEventRing events;
    cByteArray eventData;
    client.TakeEvents(events, eventData);
    while (!events.IsEmpty()) {
        NetEvent event = events.PopFront();
        if (event.message != nullptr)
            event.message->Release();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzNetMessagesReady() || size > 200000)
        return 0;
    fuzz_net::cNetwork network;
    cNetTransport transport;
    transport.Open(kNetTransportUdp, 0, 0);
    auto* client = new (12) cNetClient_Game();
    client->AddRef();
    {
        cThreadLockGuard guard(client->lock);
        client->SetTransport(&transport, cNetAddress{});
        client->Connect(fuzz_net::SenderAddress(0));
    }
    fuzz_net::cDatagramReader reader(data, size);
    fuzz_net::cDatagram datagram;
    while (reader.Next(datagram)) {
        cNetInterface::PushDatagram(client, datagram.size, datagram.bytes, fuzz_net::SenderAddress(datagram.sender));
        fuzz_net::gNow += datagram.wait;
        cThreadLockGuard guard(client->lock);
        client->Pump(datagram.wait > 0);
        fuzz_net::Check(client->pool.BufferBytes() <= kHeldBytes, "bytes the client holds");
        DropEvents(*client);
    }
    client->Release();
    transport.Close();
    return 0;
}
