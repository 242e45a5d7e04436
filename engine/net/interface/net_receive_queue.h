#pragma once
// Datagrams handed over by receive workers and in-process peers, waiting for the interface's
// worker. Its pool is used only under its own lock. Bounded: under a flood the newest
// datagrams beyond kNetReceiveQueueLimit datagrams or kNetReceiveQueueByteLimit bytes are
// refused.

#include "engine/core/app/thread_lock.h"
#include "engine/net/transport/net_packet.h"

#include <cstdint>

inline constexpr int32_t kNetReceiveQueueLimit = 1024;
inline constexpr uint32_t kNetReceiveQueueByteLimit = 4 * 1024 * 1024;

class cNetReceiveQueue {
public:
    cNetReceiveQueue();
    ~cNetReceiveQueue();
    cNetReceiveQueue(const cNetReceiveQueue&) = delete;
    cNetReceiveQueue& operator=(const cNetReceiveQueue&) = delete;

    // Packet_Read_CannotInit for fewer than 12 bytes, BufferOverflow when the queue is full.
    NetResult Push(const cNetAddress& address, const uint8_t* bytes, uint32_t count);
    // The oldest datagram, null when none waits; under `lock`. The caller releases it to `pool`.
    cNetPacket* Pop();

    cThreadLock lock;
    cNetPacketPool pool;        // under `lock`
    cNetPacketRing packets;     // under `lock`, oldest first
    uint32_t queuedBytes = 0;   // under `lock`, the bytes of `packets`
};
