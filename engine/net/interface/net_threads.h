#pragma once
// Starting and stopping the network threads: interfaces and the receive workers of their
// transports, each with a reference held by whoever started it.

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/class_record.h"
#include "engine/net/interface/net_interface.h"
#include "engine/net/interface/net_socket_connection.h"
#include "engine/net/transport/net_pool_object.h"

class cNetTransport;

// A network thread of the class, or of its one subclass when it has exactly one, with a
// reference held for the caller; null when it cannot be started.
template <typename T>
T* StartNetThread(const cClassRecord* threadClass)
{
    const cClassRecord* leaf = threadClass->SoleLeaf() != nullptr ? threadClass->SoleLeaf() : threadClass;
    cThread* thread = cThreadSystem::StartThread(kNetMemoryPool, leaf);
    if (thread == nullptr)
        return nullptr;
    thread->AddRef();
    return static_cast<T*>(thread);
}

// The receive worker of `transport`, handing datagrams to `owner`, with a reference held for the
// caller; null when it cannot be started.
inline cNetSocketConnection* StartReceiveWorker(cNetTransport* transport, cNetInterface* owner)
{
    cNetSocketConnection* worker = StartNetThread<cNetSocketConnection>(cNetSocketConnection::Class());
    if (worker != nullptr) {
        worker->transport = transport;
        worker->owner = owner;
    }
    return worker;
}

// Stops the thread, waits for it to end and drops the caller's reference; nothing when null.
template <typename T>
void StopAndRelease(T*& thread)
{
    if (thread == nullptr)
        return;
    StopThreadAndWait(thread);
    thread->Release();
    thread = nullptr;
}
