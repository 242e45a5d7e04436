/*
 * Keeps the channels of one connection in an array and forwards work to them by channel id.
 * Dispatch routes a received packet to the channel named in its header, Acknowledge passes (id,
 * sequence) pairs on, and UpdateAll, DropQueuedAll and HeldBytes walk every channel in order. Most
 * calls record their outcome in lastResult, and Acknowledge returns it after FindChannel fails.
 * The set deletes its channels in Clear and in its destructor. It registers with its connection on
 * construction and deregisters on destruction, unless DetachConnection has already cleared the
 * pointer.
 */
#include "engine/net/transport/net_channel_set.h"

#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_connection.h"

cNetChannelSet::cNetChannelSet(cNetConnection* owner) : connection(owner), channels(NetMemoryPool())
{
    if (connection != nullptr)
        connection->AddChannelSet(this);
}

cNetChannelSet::~cNetChannelSet()
{
    Clear();
    if (connection != nullptr)
        connection->RemoveChannelSet(this);
}

NetResult cNetChannelSet::Acknowledge(const cNetAckRecord& record)
{
    // Pairs are read two entries at a time, and an odd last entry has no sequence, so it is
    // skipped. Pairs handled before a missing id stay acknowledged.
    for (size_t i = 0; i + 1 < record.pairs.GetLength(); i += 2) {
        cNetChannel* channel = FindChannel(record.pairs[i]);
        // FindChannel has just set lastResult to BadID.
        if (channel == nullptr)
            return lastResult;
        channel->Acknowledge(record.pairs[i + 1]);
    }
    return lastResult = NetResult::OK;
}

NetResult cNetChannelSet::AddChannel(uint8_t id, cNetChannel* channel)
{
    if (channel == nullptr)
        return lastResult = NetResult::BadPointer;
    // The id is checked before Bind, so a taken id leaves the new channel unbound and still the
    // caller's.
    for (cNetChannel* existing : channels) {
        if (existing->id == id)
            return lastResult = NetResult::BadID;
    }
    NetResult bound = channel->Bind(id, this);
    if (bound != NetResult::OK)
        return lastResult = bound;
    if (!channels.PushBack(channel))
        return lastResult = NetResult::InternalError;
    return lastResult = NetResult::OK;
}

cNetChannel* cNetChannelSet::FindChannel(uint8_t id)
{
    for (cNetChannel* channel : channels) {
        if (channel->id == id) {
            lastResult = NetResult::OK;
            return channel;
        }
    }
    lastResult = NetResult::BadID;
    return nullptr;
}

NetResult cNetChannelSet::Dispatch(cNetPacket* packet)
{
    if (packet == nullptr)
        return lastResult = NetResult::BadPointer;
    cNetPacketPool* pool = connection != nullptr ? connection->pool : nullptr;
    // A disabled set looks nothing up, so every packet takes the release path below.
    cNetChannel* channel = enabled ? FindChannel(packet->Channel()) : nullptr;
    if (channel == nullptr) {
        if (pool != nullptr)
            pool->Release(packet);
        return lastResult = enabled ? NetResult::BadID : NetResult::Packet_Rejected;
    }
    return lastResult = channel->Receive(packet);
}

NetResult cNetChannelSet::UpdateAll()
{
    for (cNetChannel* channel : channels) {
        // Channels after the first failing one are not updated this round.
        NetResult result = channel->Update();
        if (result != NetResult::OK)
            return lastResult = result;
    }
    return lastResult = NetResult::OK;
}

void cNetChannelSet::DropQueuedAll()
{
    for (cNetChannel* channel : channels)
        channel->DropQueued();
}

uint32_t cNetChannelSet::HeldBytes(int32_t origin) const
{
    uint32_t bytes = 0;
    for (const cNetChannel* channel : channels)
        bytes += channel->HeldBytes(origin);
    return bytes;
}

void cNetChannelSet::Clear()
{
    for (cNetChannel* channel : channels)
        delete channel;
    channels.Clear();
}
