/*
 * Runs one transport's receive loop: wait up to waitTime for a readable datagram, then, under its
 * own lock, move up to kBatchLimit waiting datagrams into the owner's receive queue. The owner is
 * pumped only when at least one of them was queued. A stop request is checked once each turn,
 * after the wait.
 */
#include "engine/net/interface/net_socket_connection.h"

#include "engine/core/reflection/attribute.h"
#include "engine/net/interface/net_interface.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_transport.h"
#include "engine/net/transport/net_tuning.h"

BRISOLT_REGISTER_CLASS(cNetSocketConnection);

void cNetSocketConnection::DeclareProperties(cClassRecord& record)
{
    // Static so the attribute outlives this call while the record keeps pointing at it.
    static cAttributeInt idealProcessor(kClassAttrIdealProcessor, 4);
    record.Attributes().Insert(&idealProcessor);
}

cNetSocketConnection::cNetSocketConnection() : waitTime(NetTuning().SocketWorkerPeriod) {}

void cNetSocketConnection::Run()
{
    for (;;) {
        uint32_t flags = kNetWaitReadable;
        NetResult outcome = transport->Wait(flags, waitTime);
        // Only Failed from the wait ends the thread; other outcomes loop back to the stop check.
        if (outcome == NetResult::Failed)
            return;
        cThreadLockGuard guard(lock);
        if (IsStopRequested())
            return;
        // BadProtocol from the wait is drained like OK.
        if ((outcome == NetResult::OK || outcome == NetResult::BadProtocol) && HandOverWaiting()) {
            cThreadLockGuard ownerGuard(owner->lock);
            owner->Pump(false);
        }
    }
}

bool cNetSocketConnection::HandOverWaiting()
{
    bool handed = false;
    for (int32_t i = 0; i < kBatchLimit; ++i) {
        uint32_t size = kReceiveBufferSize;
        cNetAddress source;
        NetResult read = transport->ReceiveFrom(receiveBuffer, size, &source);
        // An oversized Steam datagram is read so that it is dropped: left waiting, it would hold
        // back every datagram behind it.
        if (read == NetResult::BadProtocol) {
            CountNetDrop(NetDropKind::Oversized);
            continue;
        }
        if (read != NetResult::OK)
            break;
        // Push is evaluated before `handed`, so each datagram is still queued after an earlier one
        // succeeded; a refused datagram is not retried.
        handed = owner->receiveQueue.Push(source, receiveBuffer, size) == NetResult::OK || handed;
    }
    return handed;
}
