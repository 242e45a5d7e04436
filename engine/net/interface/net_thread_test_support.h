#pragma once
// Threads of the network tests: a transport's receive worker, and the stop that ends a thread
// the test holds.

#include "engine/core/app/thread_system.h"
#include "engine/net/interface/net_interface.h"
#include "engine/net/interface/net_socket_connection.h"
#include "engine/net/transport/net_transport.h"

// Starts the receive worker of `transport`, handing datagrams to `owner`, with a reference for
// the test; null when no thread starts.
inline cNetSocketConnection* StartReceiveWorker(cNetTransport& transport, cNetInterface* owner)
{
    auto* worker = static_cast<cNetSocketConnection*>(cThreadSystem::StartThread(12, cNetSocketConnection::Class()));
    if (worker == nullptr)
        return nullptr;
    worker->AddRef();
    worker->transport = &transport;
    worker->owner = owner;
    return worker;
}

// Stops the thread, waits for it to end and drops the test's reference; nothing when null.
template <typename T>
void StopAndRelease(T*& thread)
{
    if (thread == nullptr)
        return;
    StopThreadAndWait(thread);
    thread->Release();
    thread = nullptr;
}
