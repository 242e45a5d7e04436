/*
 * Runs the hosting side of a session. ProcessIncoming drains the main connection: it answers
 * browses, routes packets to known records and turns Hellos into records once admitted. Update
 * steps each record, tells the other connected records about joins, data changes and losses,
 * relays connected records' Data by target, and reports round trips to record 0. The
 * acknowledgement listener on the main connection files reliable groups under the record with the
 * same source address, or parks them in m_groupsOfStrangers for the rest of that receive.
 * KickClient, ForgetLocalClient, Shutdown and ShutdownDone take the lock; callers hold it for the
 * rest.
 */
#include "engine/net/server/net_server.h"

#include "engine/core/reflection/attribute.h"
#include "engine/net/client/net_client.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_little_endian.h"
#include "engine/net/transport/net_tuning.h"
#include "host/win32/event_wait.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cNetServer);

namespace {

// How long, in network clock ms, Shutdown gives remote clients to leave before ShutdownDone
// reports done anyway.
constexpr uint64_t kShutdownTime = 2000;

// The address goes on the wire in its fixed kNetAddressWireSize form, as Client_Connected and
// Connect lay it out.
void WriteAddress(cNetPacket& packet, const cNetAddress& address)
{
    uint8_t wire[kNetAddressWireSize];
    WriteNetAddress(address, wire);
    packet.WriteBytes(wire, kNetAddressWireSize);
}

// No length prefix is added here; the in-process client's blob already starts with its own 4-byte
// length, as JoinLocalClient builds it.
void WriteBlob(cNetPacket& packet, const cByteArray& blob)
{
    packet.WriteBytes(blob.GetData(), static_cast<uint32_t>(blob.GetLength()));
}

}  // namespace

void cNetServer::DeclareProperties(cClassRecord& record)
{
    // Static, so the pointer the record keeps stays valid after this call returns.
    static cAttributeInt idealProcessor(kClassAttrIdealProcessor, 5);
    record.Attributes().Insert(&idealProcessor);
}

cNetServer::cNetServer()
    : addressFilter(NetMemoryPool()),
      records(NetMemoryPool()),
      m_browseAnswers(NetMemoryPool()),
      m_groupsOfStrangers(NetMemoryPool())
{
    // The step period is read from the tuning once, at construction.
    updatePeriod = NetTuning().ServerWorkerPeriod;
    // m_listener passes acknowledgement groups and acknowledgements from the main connection on to
    // the records.
    mainConnection.AddListener(&m_listener);
}

cNetServer::~cNetServer()
{
    // The in-process client holds a pointer to this server, so it is told to forget the server
    // before its record is deleted.
    for (cNetServerClient* record : records) {
        if (record->connection.inProcessTarget != nullptr)
            static_cast<cNetClient*>(record->connection.inProcessTarget)->ForgetLocalServer();
        delete record;
    }
}

// ---- joining ----

void cNetServer::JoinLocalClient(cNetClient* client, cNetTransport* transport, const NetHostParams* params)
{
    // AddRecord later gives each remote record this same transport.
    mainConnection.transport = transport;
    mainConnection.peerAddress = cNetAddress{};
    client->ConnectLocal(this);
    // The host's client gets id 0, which KickClient refuses and which RelayData's target 0 reaches
    // through index 0.
    cNetServerClient* record = CreateClient(0, &pool);
    if (record == nullptr)
        return;
    record->connection.inProcessTarget = client;
    record->inProcess = true;
    record->connection.peerAddress = InProcessAddress();
    record->Init();
    // The blob is a 4-byte little-endian length followed by the local data. For example, 10 bytes
    // of local data give a 14-byte blob starting 0A 00 00 00. If the resize fails, the join goes
    // on without the data.
    uint32_t length = static_cast<uint32_t>(client->localData.GetLength());
    if (record->clientData.Resize(4 + length)) {
        WriteLittleEndian(record->clientData.GetData(), length, 4);
        if (length != 0)
            std::memcpy(record->clientData.GetData() + 4, client->localData.GetData(), length);
    }
    // Both states are set to Connected, so Update never announces the host's client or sends it a
    // Connect packet.
    record->state = NetRecordState::Connected;
    record->previousState = NetRecordState::Connected;
    // If the append fails, the record is deleted and the description is not taken.
    if (!records.PushBack(record)) {
        delete record;
        return;
    }
    // Without params, the description keeps its current value.
    if (params != nullptr)
        description = *params;
}

// The server's worker may be about to send to the client: the lock keeps the client alive
// until that send is over.
void cNetServer::ForgetLocalClient(const cNetClient* client)
{
    cThreadLockGuard guard(lock);
    for (cNetServerClient* record : records) {
        if (record->connection.inProcessTarget != client)
            continue;
        record->connection.inProcessTarget = nullptr;
        // The record stays in the list and is still counted; only its link to the client is cut.
        record->Forget();
    }
}

cNetServerClient* cNetServer::CreateClient(int32_t clientId, cNetPacketPool* packetPool)
{
    // A derived server can make its own record type here; every caller treats null as a failed
    // creation.
    return new cNetServerClient(clientId, packetPool);
}

cNetServerClient* cNetServer::AddRecord(int32_t clientId, const cNetAddress& address)
{
    cNetServerClient* record = CreateClient(clientId, &pool);
    if (record == nullptr)
        return nullptr;
    // Remote records share the main connection's transport and differ only by peer address.
    record->connection.transport = mainConnection.transport;
    record->connection.peerAddress = address;
    if (record->Init() != NetResult::OK || !records.PushBack(record)) {
        delete record;
        return nullptr;
    }
    // Groups from this address that arrived before it had a record are now owed by the record. For
    // example, two parked groups become two bytes in acknowledgementsToSend. Walking backwards
    // keeps RemoveAt from skipping an entry.
    for (int32_t i = m_groupsOfStrangers.Count() - 1; i >= 0; --i) {
        if (!SamePeer(m_groupsOfStrangers[i].source, address))
            continue;
        cByteArray& owed = record->connection.acknowledgementsToSend;
        size_t length = owed.GetLength();
        if (owed.Resize(length + 1))
            owed[length] = m_groupsOfStrangers[i].group;
        m_groupsOfStrangers.RemoveAt(i);
    }
    return record;
}

// Beyond the lingering refusals the server holds, a refusal goes unanswered.
void cNetServer::RefuseAddress(const cNetAddress& address, int32_t reason)
{
    // Lingering refusals are capped at kNetMaxPendingRecords; past the cap, no record is made and
    // the sender hears nothing.
    if (LingeringRefusalCount() >= kNetMaxPendingRecords)
        return;
    // The refusal record has id -1, so it holds back no id from AllocateClientId.
    if (cNetServerClient* record = AddRecord(-1, address))
        record->Disconnect(reason, true);
}

// ---- admission ----

int32_t cNetServer::CheckAdmission(const cNetAddress& address, int32_t connectedCount, int32_t& clientId)
{
    // The rules are checked in order and the first one that fails gives the reason: shutdown,
    // event in progress, address filter, then client limit.
    if (shuttingDown)
        return NetReason(NetDisconnectReason::Server_Shutdown);
    // Joining during an event is allowed if either joinDuringEvent or the description's
    // joinableDuringEvent is set.
    if (eventInProgress != 0 && joinDuringEvent == 0 && description.joinableDuringEvent == 0)
        return NetReason(NetDisconnectReason::Server_EventInProgress);
    if (Filtered()) {
        int32_t at = FindFilter(address);
        if (at < 0)
            return NetReason(NetDisconnectReason::RejectedByAddressFilter);
        // A filter entry's id fixes the client's id, but HandleHello still prefers an existing
        // record's id.
        if (addressFilter[at].clientId != -1)
            clientId = addressFilter[at].clientId;
    }
    // A maxClients of 0 means no limit. The count covers Connected records only, so clients still
    // in a handshake don't count.
    if (description.maxClients != 0 && connectedCount >= static_cast<int32_t>(description.maxClients))
        return NetReason(NetDisconnectReason::Server_TooManyClients);
    return kNetAdmitted;
}

int32_t cNetServer::AllocateClientId() const
{
    // The search starts at 1 because 0 is the host's client and -1 means none. With ids 1 and 2 in
    // use and 3 reserved by a filter entry, the result is 4; with ClientIdLimit 4 it is -1. A
    // limit of 0 means no limit.
    uint32_t limit = NetTuning().ClientIdLimit;
    for (int32_t id = 1;; ++id) {
        if (limit != 0 && static_cast<uint32_t>(id) >= limit)
            return -1;
        bool used = false;
        for (const cNetServerClient* record : records)
            used = used || record->clientId == id;
        // Filter ids count as used even without a record, so a reserved id never goes to another
        // address.
        for (const AddressFilterEntry& entry : addressFilter)
            used = used || entry.clientId == id;
        if (!used)
            return id;
    }
}

int32_t cNetServer::FindRecord(const cNetAddress& address) const
{
    // The in-process address matches any record with an in-process target; other addresses need a
    // record with a transport and the same peer.
    bool inProcess = SamePeer(address, InProcessAddress());
    for (int32_t i = 0; i < records.Count(); ++i) {
        const cNetConnection& connection = records[i]->connection;
        if (inProcess ? connection.inProcessTarget != nullptr
                      : connection.transport != nullptr && SamePeer(connection.peerAddress, address))
            return i;
    }
    return -1;
}

bool cNetServer::IsSessionPeer(const cNetAddress& address) const
{
    // m_endedPeers holds each peer only for a time, judged against now.
    return FindRecord(address) >= 0 || m_endedPeers.Holds(address, NetNow());
}

int32_t cNetServer::CountInState(NetRecordState state) const
{
    int32_t count = 0;
    for (const cNetServerClient* record : records)
        count += record->state == state ? 1 : 0;
    return count;
}

int32_t cNetServer::HandshakeCount() const
{
    return CountInState(NetRecordState::New) + CountInState(NetRecordState::WaitingForHello) +
           CountInState(NetRecordState::WaitingForConnect);
}

int32_t cNetServer::LingeringRefusalCount() const
{
    // These are Disconnecting records not marked as once connected. Update re-marks a lost client
    // this way after its Client_Lost, so it is then counted and deleted after its linger like a
    // refusal.
    int32_t count = 0;
    for (const cNetServerClient* record : records) {
        count += record->state == NetRecordState::Disconnecting &&
                         record->previousState != NetRecordState::Connected
                     ? 1
                     : 0;
    }
    return count;
}

bool cNetServer::MayAnswerBrowse(const cNetAddress& sender)
{
    uint64_t now = NetNow();
    // Expired entries are swapped with the last one. Walking backwards means any swapped-in entry
    // was already checked and kept.
    for (int32_t i = m_browseAnswers.Count() - 1; i >= 0; --i) {
        if (now - m_browseAnswers[i].time >= kNetBrowseAnswerPeriod) {
            m_browseAnswers[i] = m_browseAnswers.Back();
            m_browseAnswers.PopBack();
        }
    }
    for (const cBrowseAnswer& answered : m_browseAnswers) {
        if (SamePeer(answered.sender, sender))
            return false;
    }
    // No answer goes to a sender answered within the period, to a new sender once 64 are
    // remembered, or when the append fails. For example, browses at 0 and 500 ms get one answer; a
    // third at 900 ms gets another.
    return m_browseAnswers.Count() < kNetMaxBrowseSenders && m_browseAnswers.PushBack(cBrowseAnswer{sender, now});
}

// Nothing checks a datagram's sender (any machine can send with a client's address): a packet
// that the record's channels refuse is dropped and counted, never a reason to end the connection.
void cNetServer::Route(cNetServerClient& record, cNetPacket* packet)
{
    NetResult routed = record.Receive(packet);
    if (routed != NetResult::OK)
        CountRefusedPacket(routed);
}

void cNetServer::ProcessIncoming()
{
    // Each packet is either released to the pool here, passed to Route, or handed to HandleHello.
    while (!mainConnection.incoming.IsEmpty()) {
        cNetPacket* packet = mainConnection.incoming.PopFront();
        if (packet->Type() == static_cast<uint8_t>(NetPacketType::ServerBrowse)) {
            if (MayAnswerBrowse(packet->address)) {
                // A throwaway connection carries the answer; AnswerBrowse does nothing unless a
                // derived server overrides it.
                cNetConnection answer(&pool);
                answer.transport = mainConnection.transport;
                answer.peerAddress = packet->address;
                AnswerBrowse(answer, *packet);
            }
            pool.Release(packet);
            continue;
        }
        int32_t at = FindRecord(packet->address);
        bool hello = packet->Type() == static_cast<uint8_t>(NetPacketType::Hello);
        // A client's new attempt starts its channel at sequence 1 again: its Hello would be taken
        // as a resend or a rival of the attempt the record answers, and the record would go on
        // answering an attempt that its client has given up. It starts the handshake anew instead.
        bool newAttempt = at >= 0 && hello && records[at]->InHandshake() && records[at]->IsOtherAttempt(*packet);
        // A record in a state ordered after Disconnecting takes all its packets, except a new
        // attempt's Hello. That Hello goes on to HandleHello with `at`, so the record is reused.
        if (at >= 0 && records[at]->state > NetRecordState::Disconnecting && !newAttempt) {
            Route(*records[at], packet);
            continue;
        }
        // The Hello of the attempt a disconnecting record gave up, resent, asks for nothing new.
        bool givenUp = at >= 0 && hello && records[at]->state <= NetRecordState::Disconnecting &&
                       !records[at]->IsOtherAttempt(*packet);
        // A peer whose connection ended lately may still send what it sent before it heard of
        // the end: no stranger's datagram, dropped uncounted.
        if (!hello || givenUp) {
            // A non-Hello from an address that has a Disconnecting record is dropped uncounted.
            // Only an address with neither a record nor a recently ended session counts as an
            // unknown sender.
            if (at < 0 && !IsSessionPeer(packet->address))
                CountNetDrop(NetDropKind::UnknownSender);
            pool.Release(packet);
            continue;
        }
        // The connected count is taken afresh for each Hello; records still in a handshake are not
        // part of it.
        HandleHello(packet, at, CountInState(NetRecordState::Connected));
    }
    // Parked groups are good only for this batch's Hellos; any left over came from packets that
    // made no record.
    m_groupsOfStrangers.SetCount(0);
}

void cNetServer::HandleHello(cNetPacket* packet, int32_t at, int32_t connectedCount)
{
    // A record found at `at` is either lingering or restarting its handshake; otherwise a new
    // record is made.
    cNetServerClient* record = at >= 0 ? records[at] : nullptr;
    int32_t filterId = -1;
    int32_t verdict = CheckAdmission(packet->address, connectedCount, filterId);
    // A new or lingering record starts a handshake only while there is room for one.
    if (verdict == kNetAdmitted && HandshakeCount() >= kNetMaxPendingRecords) {
        pool.Release(packet);
        return;
    }
    if (verdict != kNetAdmitted) {
        // For a refused Hello, an existing record carries the refusal; otherwise RefuseAddress
        // makes one, within its own cap.
        if (record != nullptr)
            record->Disconnect(verdict, true);
        else
            RefuseAddress(packet->address, verdict);
        pool.Release(packet);
        return;
    }
    // The id comes from the existing record, then the filter entry, then AllocateClientId. For
    // example, a lingering refusal record has -1, so a filter id of 7 wins.
    int32_t id = record != nullptr && record->clientId != -1 ? record->clientId : filterId;
    if (id == -1)
        id = AllocateClientId();
    if (id == -1) {
        if (record != nullptr)
            record->Disconnect(NetReason(NetDisconnectReason::Server_TooManyClients), true);
        else
            RefuseAddress(packet->address, NetReason(NetDisconnectReason::Server_TooManyClients));
        pool.Release(packet);
        return;
    }
    if (record != nullptr) {
        // A reused record is reset and re-initialised under its id before the new handshake
        // starts.
        record->Reset();
        record->clientId = id;
        record->Init();
    } else {
        record = AddRecord(id, packet->address);
        if (record == nullptr) {
            pool.Release(packet);
            return;
        }
    }
    // The handshake starts from the Hello, and then the Hello is routed into the record like any
    // other packet.
    record->StartHandshake(*packet);
    Route(*record, packet);
}

// ---- the periodic step ----

template <typename Write>
void cNetServer::SendToOthers(const cNetServerClient& except, NetPacketType type, Write write)
{
    for (cNetServerClient* other : records) {
        // Only Connected records hear about others. If NewControlPacket gives null for one record,
        // only that record is skipped.
        if (other == &except || other->state != NetRecordState::Connected)
            continue;
        if (cNetPacket* packet = other->NewControlPacket(type)) {
            write(*packet);
            other->SendControl(packet);
        }
    }
}

void cNetServer::Announce(cNetServerClient& joined)
{
    // This is cleared first because Client_Connected already carries the current data, so no
    // Client_DataChanged follows in the same step.
    joined.dataChanged = false;
    SendToOthers(joined, NetPacketType::Client_Connected, [&](cNetPacket& packet) {
        packet.WriteU32(static_cast<uint32_t>(joined.clientId));
        WriteAddress(packet, joined.connection.peerAddress);
        WriteBlob(packet, joined.clientData);
    });
    cNetPacket* connect = joined.NewControlPacket(NetPacketType::Connect);
    if (connect != nullptr) {
        connect->WriteU32(static_cast<uint32_t>(joined.clientId));
        WriteAddress(*connect, joined.connection.peerAddress);
        connect->WriteU32(kNetConnectDescriptionSize);
        connect->WriteBytes(&description, sizeof description);
        connect->WriteU32(kNetConnectEventFlagCount);
        connect->WriteBytes(&eventInProgress, 1);
        // The count is written before the entries, so it takes a first pass; both passes use the
        // same test, so the count matches the entries.
        uint32_t count = 0;
        for (const cNetServerClient* other : records)
            count += other != &joined && other->state == NetRecordState::Connected ? 1 : 0;
        connect->WriteU32(count);
        for (const cNetServerClient* other : records) {
            if (other == &joined || other->state != NetRecordState::Connected)
                continue;
            connect->WriteU32(static_cast<uint32_t>(other->clientId));
            WriteAddress(*connect, other->connection.peerAddress);
            WriteBlob(*connect, other->clientData);
        }
        joined.SendControl(connect);
    }
    // Setting previousState to Connected stops Update from announcing the record again.
    joined.previousState = NetRecordState::Connected;
    OnClientConnected(joined);
}

void cNetServer::Update()
{
    uint64_t now = NetNow();
    m_groupsOfStrangers.SetCount(0);
    // i advances only when the record stays; after a removal it already points at the next record.
    for (int32_t i = 0; i < records.Count();) {
        cNetServerClient* record = records[i];
        // During a session, this is where a listed record is deleted once its linger deadline has
        // passed.
        if (record->state == NetRecordState::Disconnecting && record->previousState != NetRecordState::Connected &&
            now >= record->lingerDeadline) {
            // A step that comes late finds the linger over before the record's Disconnect has
            // left: one last update sends it.
            record->Update();
            records.RemoveAt(i);
            delete record;
            continue;
        }
        // A record whose update fails, or that is Disconnecting after being connected, is lost.
        // The others get one Client_Lost with its reason, and the peer is remembered so its late
        // datagrams don't count as a stranger's.
        NetResult stepped = record->Update();
        if (stepped == NetResult::OK && record->state != NetRecordState::Disconnecting) {
            if (record->state == NetRecordState::Connected && record->previousState != NetRecordState::Connected)
                Announce(*record);
            if (record->dataChanged) {
                SendToOthers(*record, NetPacketType::Client_DataChanged, [&](cNetPacket& packet) {
                    packet.WriteU32(static_cast<uint32_t>(record->clientId));
                    WriteBlob(packet, record->clientData);
                });
                record->dataChanged = false;
            }
        } else if (record->previousState == NetRecordState::Connected) {
            m_endedPeers.Remember(record->connection.peerAddress, now);
            SendToOthers(*record, NetPacketType::Client_Lost, [&](cNetPacket& packet) {
                packet.WriteU32(static_cast<uint32_t>(record->clientId));
                packet.WriteU32(static_cast<uint32_t>(record->reason));
            });
            // Setting both states to Disconnecting prevents a second Client_Lost and puts the
            // record on the linger-and-delete path above.
            record->previousState = NetRecordState::Disconnecting;
            record->state = NetRecordState::Disconnecting;
        }
        ++i;
    }
    // Each connected record's incomingData ring is relayed on channel 0 once every record has been
    // stepped.
    for (cNetServerClient* record : records) {
        if (record->state == NetRecordState::Connected)
            RelayData(*record, 0);
    }
    // pingReportTime starts at 0, so the first step reports at once; after that, reports go out
    // every PingReportPeriod.
    if (now >= pingReportTime) {
        pingReportTime = now + NetTuning().PingReportPeriod;
        SendPingTimes();
    }
}

void cNetServer::SendPingTimes()
{
    uint32_t count = 0;
    // Index 0 is the host's client, which gets the report but is not listed in it.
    for (int32_t i = 1; i < records.Count(); ++i)
        count += records[i]->state == NetRecordState::Connected ? 1 : 0;
    if (records.Count() < 2 || count == 0 || records[0]->state != NetRecordState::Connected)
        return;
    cNetPacket* packet = records[0]->NewControlPacket(NetPacketType::PingTimes);
    if (packet == nullptr)
        return;
    packet->WriteU32(count);
    for (int32_t i = 1; i < records.Count(); ++i) {
        if (records[i]->state != NetRecordState::Connected)
            continue;
        packet->WriteU32(static_cast<uint32_t>(records[i]->clientId));
        packet->WriteU32(records[i]->connection.roundTrip);
    }
    records[0]->SendControl(packet);
}

NetResult cNetServer::ReadTarget(cNetPacket& packet, int32_t& target)
{
    // Read as signed so that targets -1 and -2 survive; for example, 0xFFFFFFFE reads as -2.
    uint32_t value = 0;
    NetResult read = packet.ReadU32(value);
    target = static_cast<int32_t>(value);
    return read;
}

// Each packet the relay cannot place is counted once: one that names no connected client, or
// whose copies are too large for the receivers' channel. The host's own client is no peer to
// show: its packets for a machine that has just left (sent before it heard of the leave) are
// dropped uncounted.
void cNetServer::RelayData(cNetServerClient& sender, cNetPacketRing& ring, uint8_t channelId)
{
    const cNetChannel* own = sender.channels.FindChannel(channelId);
    // Only a remote sender's Data on a reliable channel is charged to its intake budget.
    const bool budgeted = !sender.IsInProcess() && own != nullptr && own->IsReliable();
    // One top-up per call adds the bytes earned since the last one; for example, a rate of 500 and
    // 200 ms give 100 bytes.
    sender.reliableIntake.TopUp(NetNow());
    while (!ring.IsEmpty()) {
        // The size is checked before the pop, so a refused packet is still in the ring when
        // DropFlooder releases the ring.
        if (budgeted && !sender.reliableIntake.Spend(ring.Front()->Size())) {
            DropFlooder(sender, ring);
            return;
        }
        cNetPacket* packet = ring.PopFront();
        int32_t target = 0;
        if (ReadTarget(*packet, target) != NetResult::OK) {
            CountNetDrop(NetDropKind::Malformed);
            pool.Release(packet);
            continue;
        }
        bool placed = false;
        bool oversized = false;
        for (int32_t i = 0; i < records.Count(); ++i) {
            cNetServerClient* receiver = records[i];
            // A target of 0 means record 0, -2 means everyone but the sender, -1 means everyone
            // including the sender, and any other value means the client with that id.
            bool wanted = target == 0    ? i == 0
                          : target == -2 ? receiver != &sender
                          : target == -1 ? true
                                         : receiver->clientId == target;
            if (!wanted || receiver->state != NetRecordState::Connected)
                continue;
            // A connected match counts as placed even if no copy can be made, so a full channel is
            // not counted as an unknown target.
            placed = true;
            cNetChannel* channel = receiver->channels.FindChannel(channelId);
            cNetPacket* copy = channel != nullptr ? channel->NewPacket(static_cast<uint8_t>(NetPacketType::Data)) : nullptr;
            if (copy == nullptr)
                continue;
            // Tagging each copy with its origin is what HeldFrom sums across the receivers'
            // channels.
            copy->origin = sender.clientId;
            // Only the bytes after the target are copied; ReadTarget left readPosition just past
            // it.
            copy->WriteBytes(packet->bytes.GetData() + packet->readPosition, packet->Remaining());
            // A BufferOverflow from any receiver marks the packet oversized, and it is counted
            // once however many receivers refused.
            oversized = channel->Send(copy) == NetResult::BufferOverflow || oversized;
        }
        if (!placed && !sender.IsInProcess())
            CountNetDrop(NetDropKind::UnknownTarget);
        else if (oversized)
            CountNetDrop(NetDropKind::Oversized);
        pool.Release(packet);
        // This is checked after each packet, so the relay stops as soon as the bytes still held
        // for the sender go over the limit.
        if (!sender.IsInProcess() && HeldFrom(sender) > kNetRelayHeldLimit)
            DropFlooder(sender, ring);
    }
}

void cNetServer::DropFlooder(cNetServerClient& sender, cNetPacketRing& ring)
{
    sender.Disconnect(NetReason(NetDisconnectReason::Server_Kicked), false);
    // The rest of the ring goes back to the pool unrelayed, leaving the ring empty as RelayData
    // requires.
    pool.ReleaseQueue(ring);
}

uint32_t cNetServer::HeldFrom(const cNetServerClient& sender) const
{
    uint32_t bytes = 0;
    // The sum covers every record's channels, including the sender's own.
    for (const cNetServerClient* record : records)
        bytes += record->channels.HeldBytes(sender.clientId);
    return bytes;
}

// ---- settings ----

NetResult cNetServer::SetMaxClients(uint32_t count)
{
    description.maxClients = count;
    // The limit is stored first; a limit of 0 lifts it and disconnects no one.
    if (count == 0)
        return NetResult::OK;
    // List order decides who stays. With a limit of 2 and four connected records, the third and
    // fourth are asked to leave.
    uint32_t connected = 0;
    for (cNetServerClient* record : records) {
        if (record->state != NetRecordState::Connected)
            continue;
        if (++connected > count)
            record->Disconnect(NetReason(NetDisconnectReason::Server_TooManyClients), false);
    }
    return NetResult::OK;
}

NetResult cNetServer::SetEventInProgress(bool inProgress)
{
    // Connected clients get the new flag. When an event starts and the description forbids
    // joining, clients still in a handshake are disconnected.
    eventInProgress = inProgress ? 1 : 0;
    for (cNetServerClient* record : records) {
        if (record->state == NetRecordState::Connected) {
            if (cNetPacket* packet = record->NewControlPacket(NetPacketType::Server_StatusChanged)) {
                packet->WriteBytes(&eventInProgress, 1);
                record->SendControl(packet);
            }
        } else if (inProgress && description.joinableDuringEvent == 0 &&
                   (record->state == NetRecordState::WaitingForHello ||
                    record->state == NetRecordState::WaitingForConnect)) {
            record->Disconnect(NetReason(NetDisconnectReason::Server_EventInProgress), false);
        }
    }
    return NetResult::OK;
}

NetResult cNetServer::KickClient(int32_t clientId, int32_t reason, bool forget)
{
    // Id 0 is the host's client.
    if (clientId == 0)
        return NetResult::Failed;
    cThreadLockGuard guard(lock);
    for (cNetServerClient* record : records) {
        if (record->clientId != clientId)
            continue;
        // The first record with the id is disconnected and, with `forget`, told to forget; its
        // Disconnect result is returned.
        NetResult result = record->Disconnect(reason, false);
        if (forget)
            record->Forget();
        return result;
    }
    return NetResult::Failed;
}

int32_t cNetServer::FindFilter(const cNetAddress& address) const
{
    for (int32_t i = 0; i < addressFilter.Count(); ++i) {
        if (SamePeer(addressFilter[i].address, address))
            return i;
    }
    return -1;
}

NetResult cNetServer::AddAddressFilter(const cNetAddress& address, int32_t clientId)
{
    // Filter edits fail unless the description's options include kNetHostAddressFilter.
    if (!Filtered())
        return NetResult::Failed;
    if (FindFilter(address) >= 0)
        return NetResult::ADDRFILTER_AlreadyInListded;
    // An id other than -1 is reserved for this address from now on, as far as AllocateClientId is
    // concerned.
    return addressFilter.PushBack(AddressFilterEntry{address, clientId}) ? NetResult::OK : NetResult::InternalError;
}

NetResult cNetServer::RemoveAddressFilter(const cNetAddress& address)
{
    if (!Filtered())
        return NetResult::Failed;
    int32_t at = FindFilter(address);
    if (at < 0)
        return NetResult::ADDRFILTER_NotInList;
    // A client whose entry is removed is disconnected with Quit, and Expire is called on its
    // record.
    int32_t record = FindRecord(address);
    if (record >= 0) {
        records[record]->Disconnect(NetReason(NetDisconnectReason::Quit), false);
        records[record]->Expire();
    }
    // The entry is swapped with the last one and popped; order doesn't matter because lookups go
    // by address.
    addressFilter[at] = addressFilter.Back();
    addressFilter.PopBack();
    return NetResult::OK;
}

// ---- shutdown ----

NetResult cNetServer::Shutdown(bool wait)
{
    {
        cThreadLockGuard guard(lock);
        // Only the first call sets the deadline and sends the disconnects; later calls only wait.
        if (!shuttingDown) {
            shuttingDown = true;
            shutdownDeadline = NetNow() + kShutdownTime;
            // The loop starts at index 1, so the host's client, record 0, is not asked to leave.
            for (int32_t i = 1; i < records.Count(); ++i)
                records[i]->Disconnect(NetReason(NetDisconnectReason::Server_Shutdown), false);
        }
    }
    // The wait runs outside the lock, so the lock is free between polls.
    while (wait && !ShutdownDone())
        Sleep(1);
    return NetResult::OK;
}

bool cNetServer::ShutdownDone()
{
    cThreadLockGuard guard(lock);
    // Shutdown is done when at most one record is left or the deadline has passed. Before any
    // Shutdown the deadline is 0, so this reads as done.
    return records.Count() <= 1 || NetNow() >= shutdownDeadline;
}

// ---- acknowledgements ----

void cNetServer::cAcknowledgementListener::OnReliableGroup(uint8_t group, const cNetAddress& source)
{
    // A group from an address with no record is parked for AddRecord to claim in this receive, up
    // to kNetMaxPendingRecords of them; past that it is dropped.
    int32_t at = server->FindRecord(source);
    if (at < 0) {
        if (server->m_groupsOfStrangers.Count() < kNetMaxPendingRecords)
            server->m_groupsOfStrangers.PushBack(cStrangerGroup{source, group});
        return;
    }
    cByteArray& owed = server->records[at]->connection.acknowledgementsToSend;
    size_t length = owed.GetLength();
    // One byte is appended per arrival, duplicates included; if the resize fails, that
    // acknowledgement is lost.
    if (owed.Resize(length + 1))
        owed[length] = group;
}

void cNetServer::cAcknowledgementListener::OnAcknowledgements(const cByteArray& acknowledgements,
                                                              const cNetAddress& source)
{
    // Acknowledgements from an address without a record are ignored; otherwise each byte is
    // matched on that record's connection.
    int32_t at = server->FindRecord(source);
    if (at < 0)
        return;
    for (size_t i = 0; i < acknowledgements.GetLength(); ++i)
        server->records[at]->connection.MatchAcknowledgement(acknowledgements[i]);
}
