// One packet of the server, on channel 0, to a client in the handshake or connected. The first
// input byte picks the state (2 + its low two bits: waiting for Welcome, waiting for Connect,
// settling, connected; bit 2 lets the settle time run out); the rest is the packet, header
// included, which the client's reliable channel takes at sequence 1.

#include "engine/net/client/net_client.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_tuning.h"
#include "fuzz/support/net_fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

// Opens the handshake steps of the client to the fuzzer.
class cFuzzClient : public cNetClient {
public:
    void Prepare(uint8_t control)
    {
        CreateChannels();
        GenerateHandshakeKey(ownKey, NetTuning().KeySize);
        state = static_cast<NetClientState>(2 + (control & 3));
        previousState = state;
        attemptsRemaining = 2;
        settleDeadline = (control & 4) != 0 ? 0 : ~uint64_t{0};
        lastReceiveTime = NetNow();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzNetMessagesReady() || size < 1 || size > 70000)
        return 0;
    auto* client = new (12) cFuzzClient();
    client->AddRef();
    client->Prepare(data[0]);
    cNetPacket* packet = client->pool.Acquire();
    if (packet->InitFromDatagram(InProcessAddress(), data + 1, static_cast<uint32_t>(size - 1)) == NetResult::OK &&
        packet->Channel() == 0) {
        client->channels.Dispatch(packet);
        client->Update();
        cNetEventRing events;
        cByteArray eventData;
        client->TakeEvents(events, eventData);
        while (!events.IsEmpty()) {
            NetEvent event = events.PopFront();
            if (event.message != nullptr)
                event.message->Release();
        }
    } else {
        client->pool.Release(packet);
    }
    client->Release();
    return 0;
}
