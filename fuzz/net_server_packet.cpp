// One packet of a client, on channel 0, to its server record in the handshake or connected.
// The first input byte picks the state (2 + its value modulo 3: waiting for Hello, waiting for
// Connect, connected); the rest is the packet, header included, which the record's reliable
// channel takes at sequence 1.

#include "engine/net/handshake/net_handshake.h"
#include "engine/net/server/net_server_client.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_tuning.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 70000)
        return 0;
    cNetPacketPool pool;
    auto* record = new cNetServerClient(1, &pool);
    record->connection.peerAddress = MakeNetAddress(NetIPv4(127, 0, 0, 1), 7000);
    record->Init();
    record->state = static_cast<NetRecordState>(2 + data[0] % 3);
    GenerateHandshakeKey(record->clientKey, NetTuning().KeySize);
    CombineHandshakeKeys(record->authKey, record->serverKey, record->clientKey);
    cNetPacket* packet = pool.Acquire();
    if (packet->InitFromDatagram(record->connection.peerAddress, data + 1, static_cast<uint32_t>(size - 1)) ==
            NetResult::OK &&
        packet->Channel() == 0) {
        record->Receive(packet);
        record->Update();
    } else {
        pool.Release(packet);
    }
    delete record;
    return 0;
}
