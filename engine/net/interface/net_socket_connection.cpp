#include "engine/net/interface/net_socket_connection.h"

#include "engine/core/reflection/attribute.h"
#include "engine/net/interface/net_interface.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_transport.h"
#include "engine/net/transport/net_tuning.h"

BRISOLT_REGISTER_CLASS(cNetSocketConnection);

void cNetSocketConnection::DeclareProperties(cClassRecord& record)
{
    static cAttributeInt idealProcessor(kClassAttrIdealProcessor, 4);
    record.Attributes().Insert(&idealProcessor);
}

cNetSocketConnection::cNetSocketConnection() : waitTime(NetTuning().SocketWorkerPeriod) {}

void cNetSocketConnection::Run()
{
    uint64_t periodStart = NetNow();
    for (;;) {
        NetResult outcome = NetResult::TimeOut;
        if (NetNow() - periodStart < waitTime) {
            uint32_t flags = kNetWaitReadable;
            outcome = transport->Wait(flags, waitTime);
            if (outcome == NetResult::Failed)
                return;
        }
        cThreadLockGuard guard(lock);
        if (IsStopRequested())
            return;
        if (outcome == NetResult::TimeOut) {
            periodStart = NetNow();
        } else if (outcome == NetResult::OK || outcome == NetResult::BadProtocol) {
            // An oversized Steam datagram is read so that it is dropped: left waiting, it would
            // hold back every datagram behind it.
            uint32_t size = kReceiveBufferSize;
            cNetAddress source;
            if (transport->ReceiveFrom(receiveBuffer, size, &source) == NetResult::OK)
                cNetInterface::PushDatagram(owner, size, receiveBuffer, source);
        }
    }
}
