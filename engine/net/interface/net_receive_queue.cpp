/*
 * Keeps received datagrams as pooled packets in arrival order: Push copies one in under the lock
 * after checking both limits, and Pop hands back the oldest with its size taken off the running
 * byte total.
 */
#include "engine/net/interface/net_receive_queue.h"

#include "engine/net/transport/net_drop_counts.h"

cNetReceiveQueue::cNetReceiveQueue() : packets(NetMemoryPool()) {}

cNetReceiveQueue::~cNetReceiveQueue()
{
    pool.ReleaseQueue(packets);
}

NetResult cNetReceiveQueue::Push(const cNetAddress& address, const uint8_t* bytes, uint32_t count)
{
    cThreadLockGuard guard(lock);
    // The byte check subtracts from the limit rather than adding to queuedBytes, so a huge count
    // cannot wrap the sum; with 4,194,000 bytes queued, only 304 more fit.
    if (packets.Count() >= kNetReceiveQueueLimit || count > kNetReceiveQueueByteLimit - queuedBytes)
        return NetResult::BufferOverflow;
    cNetPacket* packet = pool.Acquire();
    if (packet == nullptr)
        return NetResult::InternalError;
    NetResult result = packet->InitFromDatagram(address, bytes, count);
    // A datagram too short to initialise is counted as a Short drop and released below.
    if (result == NetResult::Packet_Read_CannotInit)
        CountNetDrop(NetDropKind::Short);
    if (result == NetResult::OK && !packets.PushBack(packet))
        result = NetResult::InternalError;
    // Every failure returns the packet to the pool; only a queued packet adds its bytes.
    if (result != NetResult::OK)
        pool.Release(packet);
    else
        queuedBytes += count;
    return result;
}

cNetPacket* cNetReceiveQueue::Pop()
{
    if (packets.IsEmpty())
        return nullptr;
    cNetPacket* packet = packets.PopFront();
    queuedBytes -= packet->Size();
    return packet;
}
