/*
 * Adds the game channels to the engine client. CreateChannels registers a reliable channel 1 and a
 * plain channel 2 after the base channels. After each connected step, OnConnectedState decodes
 * what those channels received and delivers it like channel 0's messages. Data targets are written
 * as one byte.
 */
#include "engine/net/game/net_game_client.h"

#include "engine/net/game/net_game_target.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_drop_counts.h"

BRISOLT_REGISTER_CLASS(cNetClient_Game);

NetResult cNetClient_Game::CreateChannels()
{
    NetResult created = cNetClient::CreateChannels();
    if (created != NetResult::OK)
        return created;
    auto* reliable = new cNetReliableChannel();
    // On failure the channel is deleted here and creation stops with InternalError. On success the
    // pointer is kept for draining and cleared by ReleaseChannels.
    if (reliable == nullptr || channels.AddChannel(kReliableGameChannel, reliable) != NetResult::OK) {
        delete reliable;
        return NetResult::InternalError;
    }
    m_reliableGameChannel = reliable;
    auto* unreliable = new cNetChannel();
    if (unreliable == nullptr || channels.AddChannel(kUnreliableGameChannel, unreliable) != NetResult::OK) {
        delete unreliable;
        return NetResult::InternalError;
    }
    m_unreliableGameChannel = unreliable;
    return NetResult::OK;
}

void cNetClient_Game::ReleaseChannels()
{
    cNetClient::ReleaseChannels();
    m_reliableGameChannel = nullptr;
    m_unreliableGameChannel = nullptr;
}

NetResult cNetClient_Game::WriteTarget(cNetPacket& packet, cNetChannel&, int32_t target)
{
    return WriteGameTarget(packet, target);
}

void cNetClient_Game::OnConnectedState(uint64_t now)
{
    cNetClient::OnConnectedState(now);
    if (state == NetClientState::Connected)
        DrainGameChannel(m_reliableGameChannel);
    // Checked again: channel 2 is drained only if delivering channel 1's messages left the client
    // Connected.
    if (state == NetClientState::Connected)
        DrainGameChannel(m_unreliableGameChannel);
}

// Any client can send the game channels' bytes to any other through the server's relay, and
// nothing checks a datagram's sender: a message that cannot be decoded is dropped and counted,
// never a reason to end the connection.
void cNetClient_Game::DrainGameChannel(cNetChannel* channel)
{
    if (channel == nullptr)
        return;
    while (cNetPacket* packet = channel->PopReceived()) {
        cNetMessage* message = nullptr;
        NetResult decoded = cNetMessage::Deserialize(*packet, message);
        // The packet goes back to the pool whether or not it decoded.
        pool.Release(packet);
        if (decoded != NetResult::OK)
            CountNetDrop(NetDropKind::Malformed);
        else
            DeliverReceived(message);
    }
}

cNetClientInfo* cNetClient_Game::CreateClientInfo()
{
    return new cNetClientInfo_Game;
}
