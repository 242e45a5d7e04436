#pragma once
// Datagrams handed over by receive workers and in-process peers, waiting for the interface's
// worker. Its pool is used only under its own lock. Bounded: under a flood the newest
// datagrams beyond kNetReceiveQueueLimit are refused.

#include "engine/core/app/thread_lock.h"
#include "engine/net/transport/net_packet.h"

#include <cstdint>

inline constexpr int32_t kNetReceiveQueueLimit = 1024;

class cNetReceiveQueue {
public:
    cNetReceiveQueue();
    ~cNetReceiveQueue();
    cNetReceiveQueue(const cNetReceiveQueue&) = delete;
    cNetReceiveQueue& operator=(const cNetReceiveQueue&) = delete;

    // Packet_Read_CannotInit for fewer than 12 bytes, BufferOverflow when the queue is full.
    NetResult Push(const cNetAddress& address, const uint8_t* bytes, uint32_t count);

    cThreadLock lock;
    cNetPacketPool pool;        // under `lock`
    cNetPacketRing packets;     // under `lock`, oldest first
};
