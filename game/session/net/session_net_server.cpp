/*
 * Makes the host's server refuse to relay packets whose session messages claim a sender other than
 * the client they came from. A packet is peeked without being consumed; message arrays are checked
 * element by element, and a packet that does not decode is passed on. Refused packets are counted
 * and returned to the pool, both when queued directly and when the base Update adds them to the
 * game-data rings.
 */
#include "game/session/net/session_net_server.h"

#include "engine/net/game/net_game_target.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_drop_counts.h"
#include "game/session/net/session_net_message.h"

BRISOLT_REGISTER_CLASS(cSessionNetServer);

// Non-session messages pass, and an array passes only if every non-null element it holds passes,
// checked recursively.
bool NamesOnlyItsSender(const cNetMessage& message, int32_t clientId)
{
    if (const auto* session = dynamic_cast<const cSessionNetMessage*>(&message))
        return session->Sender == clientId;
    if (const auto* array = dynamic_cast<const cNetMessageArray*>(&message)) {
        for (int32_t i = 0; i < array->messages.Count(); ++i) {
            const cNetMessage* contained = array->messages[i];
            if (contained != nullptr && !NamesOnlyItsSender(*contained, clientId))
                return false;
        }
    }
    return true;
}

bool RelaysAsFrom(cNetPacket& packet, int32_t clientId)
{
    const uint32_t start = packet.readPosition;
    int32_t target = 0;
    cNetMessage* message = nullptr;
    const bool decoded = ReadGameTarget(packet, target) == NetResult::OK &&
                         cNetMessage::Deserialize(packet, message) == NetResult::OK;
    // The read position is restored, so the packet is left unread for whoever handles it next.
    packet.readPosition = start;
    const bool relays = !decoded || NamesOnlyItsSender(*message, clientId);
    if (message != nullptr)
        message->Release();
    return relays;
}

NetResult cSessionNetServerClient::Update()
{
    // Packets already in the rings before the base update were checked when they arrived; only the
    // ones it adds are checked afterwards.
    const int32_t reliableChecked = reliableGameData.Count();
    const int32_t unreliableChecked = unreliableGameData.Count();
    const NetResult updated = cNetServerClient_Game::Update();
    DropFalseSenders(reliableGameData, reliableChecked);
    DropFalseSenders(unreliableGameData, unreliableChecked);
    return updated;
}

void cSessionNetServerClient::QueueData(cNetPacket* packet)
{
    if (RelaysAsFrom(*packet, clientId)) {
        cNetServerClient_Game::QueueData(packet);
        return;
    }
    CountNetDrop(NetDropKind::FalseSender);
    connection.pool->Release(packet);
}

void cSessionNetServerClient::DropFalseSenders(cNetPacketRing& ring, int32_t checked)
{
    const int32_t count = ring.Count();
    // Pops and re-pushes each packet once, so kept packets stay in their original order.
    for (int32_t i = 0; i < count; ++i) {
        cNetPacket* packet = ring.PopFront();
        if (i < checked || RelaysAsFrom(*packet, clientId)) {
            ring.PushBack(packet);
            continue;
        }
        CountNetDrop(NetDropKind::FalseSender);
        connection.pool->Release(packet);
    }
}

cNetServerClient* cSessionNetServer::CreateClient(int32_t clientId, cNetPacketPool* packetPool)
{
    return new cSessionNetServerClient(clientId, packetPool);
}
