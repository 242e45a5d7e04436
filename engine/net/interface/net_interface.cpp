#include "engine/net/interface/net_interface.h"

#include "engine/core/app/idle_back_off.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_lan_search.h"
#include "engine/net/transport/net_tuning.h"
#include "host/sockets/winsock.h"
#include "host/win32/event_wait.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cNetInterface);

cNetInterface::cNetInterface()
    : updatePeriod(NetTuning().InterfaceWorkerPeriod),
      mainConnection(&pool),
      event(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
}

cNetInterface::~cNetInterface()
{
    if (event != nullptr)
        CloseHandle(event);
}

void cNetInterface::SetInProcessTarget(cNetInterface* target)
{
    mainConnection.inProcessTarget = target;
}

void cNetInterface::SetPeerAddress(const cNetAddress& address)
{
    mainConnection.peerAddress = address;
}

void cNetInterface::SetTransport(cNetTransport* transport, const cNetAddress& address)
{
    mainConnection.transport = transport;
    mainConnection.peerAddress = address;
}

NetResult cNetInterface::PushDatagram(cNetInterface* target, uint32_t count, const uint8_t* bytes,
                                      const cNetAddress& address)
{
    NetResult result = target->receiveQueue.Push(address, bytes, count);
    if (result == NetResult::OK && target->event != nullptr)
        winsock::WSASetEvent(target->event);
    return result;
}

void cNetInterface::Run()
{
    uint64_t lastStep = NetNow();
    for (;;) {
        uint64_t elapsed = NetNow() - lastStep;
        bool stepDue = elapsed >= updatePeriod;
        if (!stepDue) {
            if (event == nullptr)
                return;
            DWORD waited = WaitForMultipleObjects(1, &event, FALSE, static_cast<DWORD>(updatePeriod - elapsed));
            stepDue = waited == WAIT_TIMEOUT;
        }
        cThreadLockGuard guard(lock);
        if (IsStopRequested() && AllowStop())
            return;
        Pump(stepDue);
        if (stepDue)
            lastStep = NetNow();
    }
}

// A step judges deadlines and time-outs: what has already arrived goes in first, so that a
// worker that fell behind does not take an answer left unread in its own queue for a missing one.
void cNetInterface::Pump(bool stepDue)
{
    if (stepDue) {
        TakeReceived();
        mainConnection.Flush();
        Update();
    }
    TakeReceived();
}

void cNetInterface::TakeReceived()
{
    DrainReceiveQueue();
    if (!mainConnection.incoming.IsEmpty())
        ProcessIncoming();
}

// Each datagram is copied from the queue's pool into the interface's: the two pools are used
// under different locks. A datagram the main connection would not hear takes no packet; it
// counts as a stranger's unless it is another machine's LAN search, which reaches every game
// port, or comes from a peer of the session.
void cNetInterface::DrainReceiveQueue()
{
    cThreadLockGuard guard(receiveQueue.lock);
    while (cNetPacket* received = receiveQueue.Pop()) {
        bool heard = mainConnection.Hears(received->address);
        if (!heard && !IsLanSearch(*received) && !IsSessionPeer(received->address))
            CountNetDrop(NetDropKind::UnknownSender);
        cNetPacket* packet = heard ? pool.Acquire() : nullptr;
        if (packet != nullptr &&
            packet->InitFromDatagram(received->address, received->bytes.GetData(), received->Size()) == NetResult::OK)
            mainConnection.ReceiveDatagram(packet);
        else
            pool.Release(packet);
        receiveQueue.pool.Release(received);
    }
}

// An interface notices the stop at its next turn and a receive worker at the end of its socket
// wait, up to a period away: the wait yields a few times, then sleeps a millisecond at a time.
void StopThreadAndWait(cThread* thread)
{
    thread->RequestStop();
    cIdleBackOff backOff(1);
    while ((thread->Flags() & kThreadRunning) != 0)
        backOff.Wait();
}
