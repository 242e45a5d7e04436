// The game's LAN server finder fed a sequence of datagrams, ServerInformation replies among
// them, from up to 254 loopback addresses (input layout in net_datagram_sequence.h). After
// every datagram it keeps at most kNetMaxServerRecords records, one per address.

#include "engine/net/game/net_game_finder.h"
#include "engine/net/transport/net_transport.h"
#include "fuzz/support/net_datagram_sequence.h"
#include "fuzz/support/net_fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzNetMessagesReady() || size > 200000)
        return 0;
    fuzz_net::cNetwork network;
    cNetTransport transport;
    transport.Open(kNetTransportUdpBroadcast, 0, 0);
    auto* finder = new (12) cNetServerFinder_Game();
    finder->AddRef();
    {
        cThreadLockGuard guard(finder->lock);
        finder->SetBroadcastTarget(&transport, 24650);
    }
    fuzz_net::cDatagramReader reader(data, size);
    fuzz_net::cDatagram datagram;
    while (reader.Next(datagram)) {
        cNetInterface::PushDatagram(finder, datagram.size, datagram.bytes, fuzz_net::SenderAddress(datagram.sender));
        fuzz_net::gNow += datagram.wait;
        cThreadLockGuard guard(finder->lock);
        finder->Pump(datagram.wait > 0);
        fuzz_net::Check(finder->RecordCount() <= kNetMaxServerRecords, "records the finder keeps");
        for (int32_t i = 0; i < finder->RecordCount(); ++i) {
            for (int32_t j = 0; j < i; ++j)
                fuzz_net::Check(finder->Record(i).address.ipv4 != finder->Record(j).address.ipv4, "one record per address");
        }
    }
    finder->Release();
    transport.Close();
    return 0;
}
