#pragma once
// The game's server: each client record has channels 1 (reliable ordered) and 2 (unreliable)
// besides channel 0, and the Data packets of each are relayed on their own channel; a Data
// packet's target is one byte, so client ids stay below kNetGameClientIdLimit and further
// clients are refused with Server_TooManyClients.
//
// Of each remote client's packets on channel 2 the server relays at most kNetUnreliableRelayRate
// bytes a second: each step adds the bytes of the time since the last, up to
// kNetUnreliableRelayBurst held over, and a step relays the newest packets that its budget
// covers; the older ones are dropped and counted (surplus). A game sends far less, so only a
// flood is cut: the other links keep their room for acknowledgements and Pongs, and the flood
// reaches no other machine at its own rate. The burst covers a full channel ring of a game's
// packets, the backlog of a stall. The host's own client, which passes on every other machine's
// packets too, has no budget.
//
// It answers ServerBrowse with ServerInformation:
//   u32 identity length, identity, u32 name length, computer name, u32 maximum clients,
//   u32 clients connected (the host's own included), little-endian.

#include "engine/net/server/net_byte_budget.h"
#include "engine/net/server/net_server.h"
#include "engine/net/server/net_server_client.h"

inline constexpr uint32_t kNetUnreliableRelayRate = 64 * 1024;
inline constexpr uint32_t kNetUnreliableRelayBurst = 32 * 1024;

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
    // What the server may relay of channel 2.
    cNetByteBudget unreliableBudget{kNetUnreliableRelayRate, kNetUnreliableRelayBurst};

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
    // Cuts the client's ring of channel 2 to what its budget covers at `now`.
    void CutToBudget(cNetServerClient_Game& sender, uint64_t now);
    void AnswerBrowse(cNetConnection& answer, cNetPacket& browse) override;
    cNetServerClient* CreateClient(int32_t clientId, cNetPacketPool* packetPool) override;
};
