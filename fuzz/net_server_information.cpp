// A ServerInformation packet, header included, as the game's LAN server finder reads it into a
// record: identity (this side's is "ZN"), server name, maximum and connected clients.

#include "engine/net/game/net_game_finder.h"
#include "engine/net/transport/net_tuning.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        if (!FuzzClassesReady())
            return false;
        NetTuning().ProtocolIdentity = {'Z', 'N'};
        return true;
    }();
    if (!ready || size > 70000)
        return 0;
    auto* finder = new (12) cNetServerFinder_Game();
    finder->AddRef();
    cNetPacket* packet = finder->pool.Acquire();
    if (packet->InitFromDatagram(InProcessAddress(), data, static_cast<uint32_t>(size)) == NetResult::OK) {
        cNetServerRecord_Game record;
        finder->ParseInformation(record, *packet);
        record.text.CStr();
    }
    finder->pool.Release(packet);
    finder->Release();
    return 0;
}
