/*
 * Adds channels 1 and 2 to each server client record and relays them. A connected record's Update
 * moves what those channels received into its two rings. cNetServer_Game::Update then relays the
 * reliable ring. For records not in process, it trims the unreliable ring to the record's byte
 * budget before relaying it. Disconnect and Reset return ring packets to the pool.
 */
#include "engine/net/game/net_game_server.h"

#include "engine/net/game/net_game_client.h"
#include "engine/net/game/net_game_target.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_tuning.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cNetServer_Game);

namespace {

// When the ring is full the packet goes straight back to the pool, so a backlog beyond the ring is
// lost.
void MoveReceived(cNetChannel* channel, cNetPacketRing& ring, cNetPacketPool& pool)
{
    if (channel == nullptr)
        return;
    while (cNetPacket* packet = channel->PopReceived()) {
        if (!ring.PushBack(packet))
            pool.Release(packet);
    }
}

}  // namespace

cNetServerClient_Game::cNetServerClient_Game(int32_t clientId, cNetPacketPool* pool)
    : cNetServerClient(clientId, pool)
{
}

cNetServerClient_Game::~cNetServerClient_Game()
{
    ReleaseGameData();
}

NetResult cNetServerClient_Game::Init()
{
    NetResult base = cNetServerClient::Init();
    if (base != NetResult::OK)
        return base;
    auto* reliable = new cNetReliableChannel();
    if (reliable == nullptr || channels.AddChannel(cNetClient_Game::kReliableGameChannel, reliable) != NetResult::OK) {
        delete reliable;
        // result keeps Init's outcome on the record as well as returning it.
        return result = NetResult::InternalError;
    }
    reliableGameChannel = reliable;
    auto* unreliable = new cNetChannel();
    if (unreliable == nullptr ||
        channels.AddChannel(cNetClient_Game::kUnreliableGameChannel, unreliable) != NetResult::OK) {
        delete unreliable;
        return result = NetResult::InternalError;
    }
    unreliableGameChannel = unreliable;
    // The budget counts from the moment the game channels exist.
    unreliableBudget.Start(NetNow());
    return result = NetResult::OK;
}

NetResult cNetServerClient_Game::Update()
{
    NetResult updated = cNetServerClient::Update();
    // Rings fill only while Connected; in other states the channels are left alone.
    if (state == NetRecordState::Connected) {
        MoveReceived(reliableGameChannel, reliableGameData, *connection.pool);
        MoveReceived(unreliableGameChannel, unreliableGameData, *connection.pool);
    }
    return updated;
}

NetResult cNetServerClient_Game::Disconnect(int32_t why, bool force)
{
    NetResult disconnected = cNetServerClient::Disconnect(why, force);
    ReleaseGameData();
    return disconnected;
}

void cNetServerClient_Game::Reset()
{
    cNetServerClient::Reset();
    ReleaseGameData();
    reliableGameChannel = nullptr;
    unreliableGameChannel = nullptr;
}

void cNetServerClient_Game::ReleaseGameData()
{
    connection.pool->ReleaseQueue(reliableGameData);
    connection.pool->ReleaseQueue(unreliableGameData);
}

void cNetServer_Game::Update()
{
    cNetServer::Update();
    const uint64_t now = NetNow();
    for (cNetServerClient* record : records) {
        if (record->state != NetRecordState::Connected)
            continue;
        auto* game = static_cast<cNetServerClient_Game*>(record);
        RelayData(*game, game->reliableGameData, cNetClient_Game::kReliableGameChannel);
        // Cut before relaying, so only what fits is sent this step; an in-process record is never
        // cut.
        if (!game->IsInProcess())
            CutToBudget(*game, now);
        RelayData(*game, game->unreliableGameData, cNetClient_Game::kUnreliableGameChannel);
    }
}

void cNetServer_Game::CutToBudget(cNetServerClient_Game& sender, uint64_t now)
{
    sender.unreliableBudget.TopUp(now);
    cNetPacketRing& ring = sender.unreliableGameData;
    int32_t kept = 0;
    // Spends from the newest packet back. Example: with sizes 300, 500 and 400 (oldest first) and
    // a budget that accepts 400 and 500 but refuses 300, kept is 2.
    while (kept < ring.Count() && sender.unreliableBudget.Spend(ring[ring.Count() - 1 - kept]->Size()))
        ++kept;
    // Everything older than the kept tail is dropped from the front and counted Surplus, such as
    // the 300 of the example.
    while (ring.Count() > kept) {
        CountNetDrop(NetDropKind::Surplus);
        pool.Release(ring.PopFront());
    }
}

int32_t cNetServer_Game::AllocateClientId() const
{
    int32_t id = cNetServer::AllocateClientId();
    // Bytes 254 and 255 are the broadcast targets, so a base id of 254 or above becomes -1,
    // meaning no id.
    return id >= kNetGameClientIdLimit ? -1 : id;
}

NetResult cNetServer_Game::ReadTarget(cNetPacket& packet, int32_t& target)
{
    return ReadGameTarget(packet, target);
}

// Sent at once as a datagram of its own to the browsing finder.
void cNetServer_Game::AnswerBrowse(cNetConnection& answer, cNetPacket&)
{
    cNetPacket* packet = pool.Acquire();
    // With no free packet the browse goes unanswered.
    if (packet == nullptr)
        return;
    const std::vector<uint8_t>& identity = NetTuning().ProtocolIdentity;
    uint32_t connected = 0;
    for (const cNetServerClient* record : records)
        connected += record->state == NetRecordState::Connected ? 1 : 0;
    const char* name = ComputerName();
    packet->WriteHeader(static_cast<uint8_t>(NetPacketType::ServerInformation), 0, 0);
    packet->WriteU32(static_cast<uint32_t>(identity.size()));
    packet->WriteBytes(identity.data(), static_cast<uint32_t>(identity.size()));
    packet->WriteU32(static_cast<uint32_t>(std::strlen(name)));
    packet->WriteBytes(name, static_cast<uint32_t>(std::strlen(name)));
    packet->WriteU32(description.maxClients);
    packet->WriteU32(connected);
    packet->Finalize();
    answer.SendRaw(packet);
}

cNetServerClient* cNetServer_Game::CreateClient(int32_t clientId, cNetPacketPool* packetPool)
{
    return new cNetServerClient_Game(clientId, packetPool);
}
