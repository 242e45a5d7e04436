// The payload of a Data packet on game channel 1 or 2: the one-byte target the game server
// reads, then the net message the game client decodes from the rest.

#include "engine/net/game/net_game_target.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_packet.h"
#include "fuzz/support/net_fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzNetMessagesReady() || size > 70000)
        return 0;
    cNetPacketPool pool;
    cNetPacket* packet = pool.Acquire();
    packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Data), 1, 0);
    packet->WriteBytes(data, static_cast<uint32_t>(size));
    packet->readPosition = kNetPacketHeaderSize;
    int32_t target = 0;
    if (ReadGameTarget(*packet, target) == NetResult::OK) {
        cNetMessage* message = nullptr;
        if (cNetMessage::Deserialize(*packet, message) == NetResult::OK)
            message->Release();
    }
    pool.Release(packet);
    return 0;
}
