/*
 * Packs outgoing packets into Groupped datagrams that also carry the acknowledgement bytes owed.
 * Send holds a groupable packet in pending, sends an unreliable early-length one raw, sends a
 * reliable non-groupable one at once in a group of its own, or pushes it to the in-process target.
 * Flush groups the pending packets, sends the acknowledgements no group carried, clears pending
 * and acknowledgementsToSend, and drops expired records. A group holding a reliable packet leaves
 * a cNetAckRecord keyed by its 8-bit number until MatchAcknowledgement settles it. ReceiveDatagram
 * filters by sender and checksum, owes requested acknowledgements back and queues unpacked packets
 * in incoming.
 */
#include "engine/net/transport/net_connection.h"

#include "engine/net/interface/net_interface.h"
#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_lan_search.h"
#include "engine/net/transport/net_transport.h"
#include "engine/net/transport/net_tuning.h"

#include <algorithm>

namespace {

// Appends the packet's channel and sequence as two entries. If the array cannot grow, that pair is
// left out of the record.
void AddPair(cNetAckRecord& record, const cNetPacket& packet)
{
    size_t at = record.pairs.GetLength();
    if (record.pairs.Resize(at + 2)) {
        record.pairs[at] = packet.Channel();
        record.pairs[at + 1] = packet.Sequence();
    }
}

// Acknowledgement bytes that fit beside a group's first packet.
uint32_t CarriedAcknowledgements(uint32_t owed, uint32_t firstSize, uint32_t maxDatagram)
{
    // room is what one group leaves for its first packet and the acknowledgements. With the tests'
    // 1024-byte datagram, room is 1006: a 1000-byte first packet leaves 6 acknowledgement bytes,
    // and a packet of 1006 bytes or more leaves none.
    uint32_t room = maxDatagram - kNetGroupOverhead - 2;
    return std::min(owed, firstSize < room ? room - firstSize : 0);
}

}  // namespace

cNetConnection::cNetConnection(cNetPacketPool* packetPool)
    : pool(packetPool),
      incoming(NetMemoryPool()),
      channelSets(NetMemoryPool()),
      listeners(NetMemoryPool()),
      pending(NetMemoryPool()),
      picked(NetMemoryPool()),
      ackRecords(NetMemoryPool()),
      acknowledgementsToSend(NetMemoryPool()),
      acknowledgementsReceived(NetMemoryPool())
{
    channelSets.Reserve(2);
    pending.Reserve(16);
    picked.Reserve(16);
    ackRecords.Reserve(16);
    acknowledgementsToSend.Reserve(16);
    acknowledgementsReceived.Reserve(8);
}

cNetConnection::~cNetConnection()
{
    // Channel sets are detached first so that none keeps pointing at this connection. picked holds
    // only indices and needs no release.
    for (cNetChannelSet* set : channelSets)
        set->DetachConnection();
    pool->ReleaseQueue(incoming);
    pool->ReleaseAll(pending);
    for (cNetAckRecord* record : ackRecords)
        delete record;
}

bool cNetConnection::TracksAcknowledgements() const
{
    return inProcessTarget == nullptr && peerAddress.ipv4 != 0;
}

// A connection with one peer hears only that peer: a stranger's group could otherwise settle
// acknowledgements of packets that never arrived. The broadcast address of a LAN browse names
// no single peer: every server answers it.
bool cNetConnection::Hears(const cNetAddress& source) const
{
    // The broadcast exception applies only to a non-Steam transport. On Steam, an all-ones peer
    // still has to pass SamePeer.
    bool broadcast = peerAddress.ipv4 == cNetAddress::kAllOnes && transport != nullptr && !transport->IsSteam();
    return !TracksAcknowledgements() || broadcast || SamePeer(source, peerAddress);
}

NetResult cNetConnection::Send(cNetPacket* packet)
{
    if (packet == nullptr)
        return NetResult::BadPointer;
    // Finalize runs before any size is read. A packet counts as groupable when its length field
    // equals Size() - 2; otherwise it goes out raw or, if it is reliable, alone.
    packet->Finalize();
    uint32_t maxDatagram = NetTuning().MaxDatagramSize;
    bool groupable = packet->LengthField() == packet->Size() - 2;
    // Only a group is acknowledged: a reliable packet that may not wait leaves at once in a
    // group of its own, or its channel would resend it until it gives up.
    bool alone = !groupable && packet->IsReliable();
    // The in-process hand-over takes a reliable packet whole (its channel bounds it), anything
    // else only as a transport would, so that a peer's packet too large for a datagram is
    // refused whoever it is relayed to, the host's own client too.
    bool whole = transport == nullptr && packet->IsReliable();
    // A packet that will sit in a group may be at most NetLargestGroupedPacket (1006 bytes for a
    // 1024-byte datagram), and a raw one at most the datagram itself. A refused packet is
    // released, so the caller's reference is consumed either way.
    if (!whole && packet->Size() > (groupable || alone ? NetLargestGroupedPacket(maxDatagram) : maxDatagram)) {
        pool->Release(packet);
        return NetResult::BufferOverflow;
    }
    if (transport != nullptr) {
        // An unreliable packet with an early length asks for no acknowledgement and skips pending.
        if (!groupable && !alone)
            return SendRaw(packet);
        if (!pending.PushBack(packet)) {
            pool->Release(packet);
            return NetResult::InternalError;
        }
        // An alone packet was just pushed last, so SendGroup's scan from that index takes only it
        // and nulls its slot, which Flush later skips. carried is 0, so owed acknowledgements wait
        // for Flush.
        return alone ? SendGroup(pending.Count() - 1, 0) : NetResult::OK;
    }
    if (inProcessTarget != nullptr) {
        // The packet is released after the push, whatever the result.
        NetResult result = cNetInterface::PushDatagram(inProcessTarget, packet->Size(), packet->bytes.GetData(),
                                                       InProcessAddress());
        pool->Release(packet);
        return result;
    }
    // With neither a transport nor an in-process target, the packet has nowhere to go.
    pool->Release(packet);
    return NetResult::InternalError;
}

NetResult cNetConnection::SendRaw(cNetPacket* packet)
{
    // A closed connection reports Packet_Rejected, and an open one with no transport reports
    // InternalError. On every path the packet returns to the pool.
    if (!open || transport == nullptr) {
        pool->Release(packet);
        return open ? NetResult::InternalError : NetResult::Packet_Rejected;
    }
    NetResult result = transport->SendTo(peerAddress, packet->bytes.GetData(), packet->Size());
    pool->Release(packet);
    return result;
}

NetResult cNetConnection::Flush()
{
    // Groups go out before expiry is checked, so the records this flush creates, which expire
    // kNetAckLifetime from now, survive it.
    NetResult result = FlushGroups();
    DropExpiredRecords();
    return result;
}

NetResult cNetConnection::FlushGroups()
{
    NetResult result = NetResult::OK;
    uint32_t owed = static_cast<uint32_t>(acknowledgementsToSend.GetLength());
    uint32_t covered = 0;   // acknowledgements [0, covered) went out in at least one group
    // Each pass starts a group at the first packet no earlier group took; SendGroup nulls the
    // slots it used, so later passes skip them. Every group carries acknowledgements from index 0,
    // so the first bytes may repeat across groups, and covered is the furthest any group reached.
    for (int32_t start = 0; start < pending.Count(); ++start) {
        if (pending[start] == nullptr)
            continue;
        uint32_t carried = CarriedAcknowledgements(owed, pending[start]->Size(), NetTuning().MaxDatagramSize);
        covered = std::max(covered, carried);
        NetResult sent = SendGroup(start, carried);
        if (sent != NetResult::OK)
            result = sent;
    }
    // Acknowledgements past covered go in acknowledgement-only groups. Example: 1500 owed beside
    // one 1000-byte packet gives 6 carried, then groups of 1008 and 486.
    NetResult surplus = SendAcknowledgementGroups(covered);
    if (surplus != NetResult::OK)
        result = surplus;
    // Both are cleared even when a send failed, so nothing unsent is retried here.
    pending.SetCount(0);
    acknowledgementsToSend.Resize(0);
    return result;
}

NetResult cNetConnection::SendAcknowledgementGroups(uint32_t from)
{
    NetResult result = NetResult::OK;
    uint32_t owed = static_cast<uint32_t>(acknowledgementsToSend.GetLength());
    // Each acknowledgement-only group holds up to 1024 - 16 = 1008 bytes for the tests' datagram
    // size.
    uint32_t perGroup = NetTuning().MaxDatagramSize - kNetGroupOverhead;
    while (from < owed) {
        uint32_t count = std::min(owed - from, perGroup);
        cNetPacket* group = pool->Acquire();
        // If acquiring a packet fails, the remaining acknowledgements stay unsent, and FlushGroups
        // then discards them.
        if (group == nullptr)
            return NetResult::InternalError;
        // Flag 0 asks for no acknowledgement, yet the group still takes a number from the wrapping
        // counter.
        group->WriteHeader(static_cast<uint8_t>(NetPacketType::Groupped), 0, groupNumber++);
        group->WriteU16(static_cast<uint16_t>(count));
        group->WriteBytes(acknowledgementsToSend.GetData() + from, count);
        // A packet count of 0 closes the layout: header, acknowledgement count, acknowledgements,
        // packet count.
        group->WriteU16(0);
        group->Finalize();
        NetResult sent = SendRaw(group);
        if (sent != NetResult::OK)
            result = sent;
        from += count;
    }
    return result;
}

void cNetConnection::PickGroup(int32_t start, uint32_t budget, cNetAckRecord*& record)
{
    bool tracks = TracksAcknowledgements();
    // picked is reused for each group and holds indices into pending, not packets.
    picked.SetCount(0);
    uint32_t used = 0;
    for (int32_t i = start; i < pending.Count(); ++i) {
        cNetPacket* packet = pending[i];
        if (packet == nullptr)
            continue;
        // The first packet is always taken, counting its 2-byte size field; each later packet is
        // charged size + 4 against budget. With budget 1010, 600 then 600 costs 602 + 604 = 1206,
        // so the second waits for its own group.
        if (i == start) {
            used = packet->Size() + 2;
        } else if (used + packet->Size() + 4 <= budget) {
            used += packet->Size() + 4;
        } else {
            // A packet that does not fit is skipped, not a stop, so later and smaller ones may
            // still join. With 1000, 100, 100 the first group holds 1000 alone, and the next
            // starts at the first 100 and takes both.
            continue;
        }
        picked.PushBack(i);
        // The record is created only on a tracked connection that has at least one reliable
        // packet. Its pairs are what the channel sets settle later.
        if (tracks && packet->IsReliable()) {
            if (record == nullptr)
                record = new cNetAckRecord();
            if (record != nullptr)
                AddPair(*record, *packet);
        }
    }
}

NetResult cNetConnection::SendGroup(int32_t start, uint32_t carried)
{
    // The budget leaves room for the carried acknowledgements plus 14 bytes. With no
    // acknowledgements and a 1024-byte datagram, it is 1010.
    uint32_t budget = NetTuning().MaxDatagramSize - carried - 14;
    cNetAckRecord* record = nullptr;
    PickGroup(start, budget, record);
    cNetPacket* group = pool->Acquire();
    // Without a group packet, the picked packets are released and their slots nulled, so they are
    // lost to this flush.
    if (group == nullptr) {
        for (int32_t index : picked) {
            pool->Release(pending[index]);
            pending[index] = nullptr;
        }
        delete record;
        return NetResult::InternalError;
    }
    // The number is taken before the increment; groupNumber wraps from 255 to 0.
    uint8_t number = groupNumber++;
    // Layout: header with flag 1 when a reliable packet is inside, the carried count and the first
    // carried owed bytes, the packet count, then a 2-byte size and the bytes for each picked
    // packet.
    group->WriteHeader(static_cast<uint8_t>(NetPacketType::Groupped), record != nullptr ? 1 : 0, number);
    group->WriteU16(static_cast<uint16_t>(carried));
    group->WriteBytes(acknowledgementsToSend.GetData(), carried);
    group->WriteU16(static_cast<uint16_t>(picked.Count()));
    for (int32_t index : picked) {
        cNetPacket* packet = pending[index];
        group->WriteU16(static_cast<uint16_t>(packet->Size()));
        group->WriteBytes(packet->bytes.GetData(), packet->Size());
        pool->Release(packet);
        pending[index] = nullptr;
    }
    group->Finalize();
    NetResult sent = SendRaw(group);
    // Any older record with the same number is dropped first, even when this send fails. The new
    // record is kept only for a sent group, and its expiry also encodes the send time, which
    // MatchAcknowledgement recovers by subtracting kNetAckLifetime.
    if (record != nullptr) {
        DropRecordOfGroup(number);
        if (sent == NetResult::OK && ackRecords.PushBack(record)) {
            record->group = number;
            record->expiry = NetNow() + kNetAckLifetime;
        } else {
            delete record;
        }
    }
    return sent;
}

// Group numbers wrap within a record's lifetime when many groups go out: an older record with
// the same number could no longer be told apart, and settling it would acknowledge packets that
// never arrived. Its packets are resent by their channels.
void cNetConnection::DropRecordOfGroup(uint8_t number)
{
    // Iterates backwards so that RemoveAt does not skip the element moved into the removed slot.
    for (int32_t i = ackRecords.Count() - 1; i >= 0; --i) {
        if (ackRecords[i]->group == number) {
            delete ackRecords[i];
            ackRecords.RemoveAt(i);
        }
    }
}

void cNetConnection::DropExpiredRecords()
{
    uint64_t now = NetNow();
    for (int32_t i = ackRecords.Count() - 1; i >= 0; --i) {
        // A record is dropped exactly at expiry: one sent at time 0 is gone at 1000, and an
        // acknowledgement arriving then settles nothing.
        if (ackRecords[i]->expiry <= now) {
            delete ackRecords[i];
            ackRecords.RemoveAt(i);
        }
    }
}

void cNetConnection::ReleasePending()
{
    pool->ReleaseAll(pending);
}

void cNetConnection::ReceiveDatagram(cNetPacket* packet)
{
    if (packet == nullptr)
        return;
    // The order of the checks decides the drop count. Closed drops are not counted; a heard sender
    // with a bad checksum counts BadCRC; an unheard sender counts UnknownSender unless IsLanSearch
    // recognises the datagram.
    if (!open || !Hears(packet->address) || !packet->CheckCRC()) {
        if (open && Hears(packet->address))
            CountNetDrop(NetDropKind::BadCRC);
        else if (open && !IsLanSearch(*packet))
            CountNetDrop(NetDropKind::UnknownSender);
        pool->Release(packet);
        return;
    }
    // Any other type is queued whole, at the read position it arrived with.
    if (packet->Type() != static_cast<uint8_t>(NetPacketType::Groupped)) {
        if (!incoming.PushBack(packet))
            pool->Release(packet);
        return;
    }
    // Bit 0 of the channel field is the acknowledgement request a group header carries, and the
    // sequence is the group number. The number is owed back only on a tracked connection, but
    // listeners hear of it either way.
    if ((packet->Channel() & 1) != 0) {
        if (TracksAcknowledgements()) {
            size_t at = acknowledgementsToSend.GetLength();
            if (acknowledgementsToSend.Resize(at + 1))
                acknowledgementsToSend[at] = packet->Sequence();
        }
        for (cNetConnectionListener* listener : listeners)
            listener->OnReliableGroup(packet->Sequence(), packet->address);
    }
    // Acknowledgements precede the packets in a group, so they must be read first.
    ReadAcknowledgements(*packet);
    ReadGroupedPackets(*packet);
    pool->Release(packet);
}

void cNetConnection::ReadAcknowledgements(cNetPacket& group)
{
    uint16_t count = 0;
    group.ReadU16(count);
    // Cleared for each group, so listeners see only this group's acknowledgements.
    acknowledgementsReceived.Resize(0);
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t number = 0;
        // A truncated list ends at its last byte.
        if (group.ReadU8(number) != NetResult::OK)
            break;
        size_t at = acknowledgementsReceived.GetLength();
        if (acknowledgementsReceived.Resize(at + 1))
            acknowledgementsReceived[at] = number;
        // Each number settles at most one record; a duplicate or unknown number matches nothing.
        MatchAcknowledgement(number);
    }
    if (acknowledgementsReceived.GetLength() > 0) {
        for (cNetConnectionListener* listener : listeners)
            listener->OnAcknowledgements(acknowledgementsReceived, group.address);
    }
}

void cNetConnection::ReadGroupedPackets(cNetPacket& group)
{
    uint16_t count = 0;
    group.ReadU16(count);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t size = 0;
        // A missing size field ends the group as malformed.
        if (group.ReadU16(size) != NetResult::OK) {
            CountNetDrop(NetDropKind::Malformed);
            break;
        }
        cNetPacket* packet = pool->Acquire();
        // Without a pool packet, the rest of the group is dropped without being counted.
        if (packet == nullptr)
            return;
        bool built = cNetPacket::InitFromGroup(size, *packet, group) == NetResult::OK;
        if (!built)
            CountNetDrop(NetDropKind::Malformed);
        // A packet that fails to build counts as malformed, but the loop goes on with the next
        // size.
        if (!built || !incoming.PushBack(packet))
            pool->Release(packet);
    }
}

void cNetConnection::MatchAcknowledgement(uint8_t group)
{
    for (int32_t i = 0; i < ackRecords.Count(); ++i) {
        cNetAckRecord* record = ackRecords[i];
        if (record->group != group)
            continue;
        // The send time is expiry - kNetAckLifetime. The estimate moves 30% toward each sample in
        // integer arithmetic: a 100 ms sample on 50 gives (300 + 350) / 10 = 65.
        uint32_t sample = static_cast<uint32_t>(NetNow() - (record->expiry - kNetAckLifetime));
        roundTrip = (3 * sample + 7 * roundTrip) / 10;
        // Every channel set sees the record's (channel, sequence) pairs before the record is
        // freed.
        for (cNetChannelSet* set : channelSets)
            set->Acknowledge(*record);
        delete record;
        // Swap-and-pop removal does not keep order. Returning after the first match is enough
        // because SendGroup keeps one record per number.
        ackRecords[i] = ackRecords.Back();
        ackRecords.PopBack();
        return;
    }
}
