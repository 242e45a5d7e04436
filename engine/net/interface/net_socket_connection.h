#pragma once
// The receive worker of one transport: waits for a datagram, reads it and hands it to the
// owning interface's receive queue, one datagram per turn. Runs on its own engine thread;
// besides its own lock it touches only the owner's queue (under the queue's lock) and event.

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

    cNetSocketConnection();
    void Run() override;

    cNetTransport* transport = nullptr;     // not owned
    cNetInterface* owner = nullptr;         // not owned
    uint64_t waitTime;                      // ms, SocketWorkerPeriod at construction
    uint8_t receiveBuffer[kReceiveBufferSize];
    cThreadLock lock;                       // held while one datagram is handed over
};
