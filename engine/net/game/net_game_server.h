#pragma once
// The game's server: each client record has channels 1 (reliable ordered) and 2 (unreliable)
// besides channel 0, and the Data packets of each are relayed on their own channel; a Data
// packet's target is one byte, so client ids stay below kNetGameClientIdLimit and further
// clients are refused with Server_TooManyClients. It answers ServerBrowse with
// ServerInformation:
//   u32 identity length, identity, u32 name length, computer name, u32 maximum clients,
//   u32 clients connected (the host's own included), little-endian.

#include "engine/net/server/net_server.h"
#include "engine/net/server/net_server_client.h"

class cNetServerClient_Game : public cNetServerClient {
public:
    cNetServerClient_Game(int32_t clientId, cNetPacketPool* pool);
    ~cNetServerClient_Game() override;

    NetResult Init() override;
    // Once connected, moves what channels 1 and 2 received into their rings.
    NetResult Update() override;
    NetResult Disconnect(int32_t reason, bool force) override;
    void Reset() override;

    cNetChannel* reliableGameChannel = nullptr;
    cNetChannel* unreliableGameChannel = nullptr;
    cNetPacketRing reliableGameData;
    cNetPacketRing unreliableGameData;

private:
    void ReleaseGameData();
};

class cNetServer_Game : public cNetServer {
    BRISOLT_CLASS(cNetServer_Game, cNetServer);

public:
    void Update() override;
    int32_t AllocateClientId() const override;

protected:
    NetResult ReadTarget(cNetPacket& packet, int32_t& target) override;
    void AnswerBrowse(cNetConnection& answer, cNetPacket& browse) override;
    cNetServerClient* CreateClient(int32_t clientId, cNetPacketPool* packetPool) override;
};
