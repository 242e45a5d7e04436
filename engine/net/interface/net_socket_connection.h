#pragma once
// The receive worker of one transport: waits until a datagram is readable, hands every datagram
// waiting to the owning interface's receive queue and, under the owner's lock, lets the owner
// take them at once (cNetInterface::Pump without a step): the owner's thread wakes only for its
// steps, not for each datagram. Runs on its own engine thread; locks, in this order: its own,
// the owner's, the owner's queue.

#include "engine/core/app/thread.h"
#include "engine/core/app/thread_lock.h"

#include <cstdint>

class cNetInterface;
class cNetTransport;

class cNetSocketConnection : public cThread {
    BRISOLT_CLASS(cNetSocketConnection, cThread);

public:
    static void DeclareProperties(cClassRecord& record);
    static constexpr uint32_t kReceiveBufferSize = 65536;
    // The most datagrams handed over in one turn.
    static constexpr int32_t kBatchLimit = 256;

    cNetSocketConnection();
    void Run() override;

    cNetTransport* transport = nullptr;     // not owned
    cNetInterface* owner = nullptr;         // not owned
    uint64_t waitTime;                      // ms, SocketWorkerPeriod at construction
    uint8_t receiveBuffer[kReceiveBufferSize];
    cThreadLock lock;                       // held while a batch is handed over

private:
    // Every datagram waiting (up to kBatchLimit) into the owner's queue; false when none went.
    bool HandOverWaiting();
};
