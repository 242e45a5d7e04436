#pragma once
// The game's client: every connection has two more channels, 1 reliable ordered and 2
// unreliable, whose net messages are decoded and delivered like those of channel 0; a Data
// packet's target is one byte (see net_game_target.h).

#include "engine/core/io/byte_array.h"
#include "engine/core/text/string.h"
#include "engine/net/client/net_client.h"

// A client record with room the game keeps for itself; nothing fills it yet.
class cNetClientInfo_Game : public cNetClientInfo {
public:
    cNetClientInfo_Game() : extra(NetMemoryPool()) {}

    cString text;
    cByteArray extra;
};

class cNetClient_Game : public cNetClient {
    BRISOLT_CLASS(cNetClient_Game, cNetClient);

public:
    static constexpr uint8_t kReliableGameChannel = 1;
    static constexpr uint8_t kUnreliableGameChannel = 2;

protected:
    NetResult CreateChannels() override;
    void ReleaseChannels() override;
    NetResult WriteTarget(cNetPacket& packet, cNetChannel& channel, int32_t target) override;
    // After the engine's step, the messages of channels 1 and 2; a packet that cannot be decoded
    // ends the connection with BadProtocol.
    void OnConnectedState(uint64_t now) override;
    cNetClientInfo* CreateClientInfo() override;

private:
    // Delivers the channel's messages; one that cannot be decoded is dropped and counted.
    void DrainGameChannel(cNetChannel* channel);

    cNetChannel* m_reliableGameChannel = nullptr;
    cNetChannel* m_unreliableGameChannel = nullptr;
};
