// A live game server, with the host's client joined, fed a sequence of datagrams from many
// loopback senders (half-open handshakes, a client's new connection attempts, junk, fragments,
// browse requests; input layout in net_datagram_sequence.h). After every datagram: at most
// kNetMaxPendingRecords handshakes, none past its deadline once a step has run, the bytes the
// server holds within what its records may hold, and at most one browse answer per datagram and
// per sender per answer period.

#include "engine/net/game/net_game_client.h"
#include "engine/net/game/net_game_server.h"
#include "engine/net/interface/net_receive_queue.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_transport.h"
#include "engine/net/transport/net_tuning.h"
#include "fuzz/support/net_datagram_sequence.h"
#include "fuzz/support/net_fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace {

// What one record may hold: every channel's received ring, reorder ring and reassembly.
constexpr uint64_t kRecordBytes = 3 * (kNetChannelReceiveLimit + 6 * uint64_t{kNetMaxReassembledSize + kNetPacketReserve});
constexpr uint64_t kFreeBytes = uint64_t{kNetPacketPoolKeptFree} * kNetPacketKeptCapacity;

void CheckRecords(cNetServer& server, bool stepped)
{
    int32_t handshakes = 0;
    for (int32_t i = 0; i < server.RecordCount(); ++i) {
        const cNetServerClient& record = *server.Record(i);
        if (record.state != NetRecordState::WaitingForHello && record.state != NetRecordState::WaitingForConnect)
            continue;
        ++handshakes;
        fuzz_net::Check(record.handshakeDeadline <= NetNow() + NetTuning().HandshakeTimeout,
                        "a handshake's deadline within the time-out");
        fuzz_net::Check(!stepped || NetNow() <= record.handshakeDeadline, "no handshake past its deadline");
    }
    fuzz_net::Check(handshakes <= kNetMaxPendingRecords, "handshakes at once");
    fuzz_net::Check(server.pool.BufferBytes() <= server.RecordCount() * kRecordBytes + kFreeBytes,
                    "bytes the server holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzNetMessagesReady() || size > 200000)
        return 0;
    fuzz_net::cNetwork network;
    cNetTransport transport;
    transport.Open(kNetTransportUdp, 0, 0);
    auto* server = new (12) cNetServer_Game();
    server->AddRef();
    auto* host = new (12) cNetClient_Game();
    host->AddRef();
    {
        cThreadLockGuard guard(server->lock);
        server->JoinLocalClient(host, &transport, nullptr);
    }
    std::map<uint16_t, uint64_t> lastAnswer;    // by the sender's port
    size_t logged = 0;
    fuzz_net::cDatagramReader reader(data, size);
    fuzz_net::cDatagram datagram;
    while (reader.Next(datagram)) {
        cNetInterface::PushDatagram(server, datagram.size, datagram.bytes, fuzz_net::SenderAddress(datagram.sender));
        fuzz_net::gNow += datagram.wait;
        bool stepped = datagram.wait > 0;
        cThreadLockGuard guard(server->lock);
        server->Pump(stepped);
        CheckRecords(*server, stepped);
        std::vector<cSwitchRecord> log = network.network.Log();
        int32_t answers = 0;
        for (; logged < log.size(); ++logged) {
            const cSwitchRecord& sent = log[logged];
            if (sent.bytes.size() < 3 || sent.bytes[2] != static_cast<uint8_t>(NetPacketType::ServerInformation))
                continue;
            ++answers;
            auto previous = lastAnswer.find(sent.toPort);
            fuzz_net::Check(previous == lastAnswer.end() || NetNow() - previous->second >= kNetBrowseAnswerPeriod,
                            "one browse answer per sender per period");
            lastAnswer[sent.toPort] = NetNow();
        }
        fuzz_net::Check(answers <= 1, "one browse answer per datagram");
    }
    host->Release();
    server->Release();
    transport.Close();
    return 0;
}
