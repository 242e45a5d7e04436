#pragma once
// The common base of the network client, the network server and the LAN server finder: an
// engine thread with a packet pool, a main connection and a queue of received datagrams. Its
// worker loop moves every datagram that arrives into the main connection at once, then lets the
// subclass process the connection's incoming packets; once per update period it also flushes the
// main connection and runs the subclass's Update, after taking in what has already arrived.
//
// Locks, in this order only: a receive worker's own lock, the interface's `lock` (the
// connection, the channels and all subclass state; the main thread holds it around every call
// into the interface), then a receive queue's lock. No code takes an interface lock while
// holding a queue lock. The receive worker of the interface's transport runs Pump without a
// step on its own thread once it has queued a batch, so that the interface's thread wakes only
// for its steps and for in-process datagrams.

#include "engine/core/app/thread.h"
#include "engine/core/app/thread_lock.h"
#include "engine/net/interface/net_receive_queue.h"
#include "engine/net/transport/net_connection.h"

#include <cstdint>

class cNetTransport;

class cNetInterface : public cThread {
    BRISOLT_CLASS(cNetInterface, cThread);

public:
    cNetInterface();
    ~cNetInterface() override;

    void Run() override;
    virtual void SetInProcessTarget(cNetInterface* target);
    virtual void SetPeerAddress(const cNetAddress& address);
    virtual void SetTransport(cNetTransport* transport, const cNetAddress& address);
    // The subclass's periodic step, under the lock.
    virtual void Update() = 0;
    // Takes packets from the main connection's incoming ring, under the lock.
    virtual void ProcessIncoming() {}
    // Consulted once a stop has been requested.
    virtual bool AllowStop() { return true; }
    // Whether a datagram that the main connection does not hear comes from a peer of the
    // interface's session, present or lately ended, rather than from a stranger; under the lock.
    virtual bool IsSessionPeer(const cNetAddress&) const { return false; }

    // One turn of the worker loop, under the lock: the queued datagrams into the main connection
    // and ProcessIncoming when packets arrived; with `stepDue` this comes first, then the flush and
    // the Update, then once more for what arrived meanwhile.
    void Pump(bool stepDue);

    // Queues a datagram for the interface and signals its event. Used by in-process
    // connections.
    static NetResult PushDatagram(cNetInterface* target, uint32_t count, const uint8_t* bytes,
                                  const cNetAddress& address);

    uint64_t updatePeriod;
    NetResult lastResult = NetResult::OK;
    cNetPacketPool pool;
    cNetReceiveQueue receiveQueue;
    cNetConnection mainConnection;
    HANDLE event;               // auto-reset; null when it could not be made
    cThreadLock lock;

private:
    // Moves every queued datagram into the main connection; called under the interface lock.
    void DrainReceiveQueue();
    // DrainReceiveQueue, then ProcessIncoming when packets arrived.
    void TakeReceived();
};

// Asks the thread to stop and waits until it has ended, yielding at first, then sleeping.
void StopThreadAndWait(cThread* thread);
