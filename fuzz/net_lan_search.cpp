// Datagrams from a stranger judged as another machine's LAN search or not. The first input byte is
// a switch: bit 0 set stores the right checksum in the datagram (the rest of the input) so that the
// group reader beyond the checksum is reached.

#include "engine/net/transport/net_lan_search.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 70000)
        return 0;
    cNetPacketPool pool;
    cNetPacket* packet = pool.Acquire();
    if (packet->InitFromDatagram(MakeNetAddress(NetIPv4(127, 0, 0, 2), 7000), data + 1,
                                 static_cast<uint32_t>(size - 1)) == NetResult::OK) {
        if ((data[0] & 1) != 0)
            packet->Finalize();
        (void)IsLanSearch(*packet);
    }
    pool.Release(packet);
    return 0;
}
