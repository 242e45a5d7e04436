/*
 * Implements the two channel kinds. The unreliable channel keeps received packets in a bounded
 * ring and hands sends straight to its connection. The reliable channel adds a send queue, an
 * in-flight window with timed resends, a reorder ring, per-sequence delivered checksums and
 * fragment reassembly. Sends go from Send through QueueForSend or SendFragments into inFlight or
 * sendQueue; Update transmits due records and moves queued packets into the window, and
 * Acknowledge retires them. Receives go from Receive through DeliverNext, InsertOrdered or
 * TakeBehind to Deliver, then to DeliverFragment or AppendReceived. Packets are made and released
 * only while the channel is bound to a set whose connection has a pool.
 */
#include "engine/net/transport/net_channel.h"

#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_connection.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_fragment_count.h"
#include "engine/net/transport/net_tuning.h"

#include <utility>

cNetFragmentPlan PlanFragments(uint32_t size, uint32_t maxDatagram)
{
    // The bytes a fragment can carry after its own header. Example: if chunk is 1000 and size
    // 2500, stream is 2504 and count starts at 3. That gives piece 834 and tail 2500 - 2*834 =
    // 832, and since 838 and 832 both fit, the plan is {3, 834}.
    uint32_t chunk = NetLargestGroupedPacket(maxDatagram) - kNetPacketHeaderSize;
    uint32_t stream = size + 4;     // the head's size field, then the packet
    cNetFragmentPlan plan{(stream + chunk - 1) / chunk, 0};
    // Integer division can leave the head's piece plus size field or the tail above a chunk; each
    // failed try adds one fragment.
    for (;; ++plan.count) {
        plan.piece = stream / plan.count;
        uint32_t tail = size - (plan.count - 1) * plan.piece;
        if (plan.piece + 4 <= chunk && tail <= chunk)
            return plan;
    }
}

cNetChannel::cNetChannel() : received(NetMemoryPool()) {}

cNetChannel::~cNetChannel()
{
    // Each packet goes back to the connection's pool through ReleasePacket.
    while (cNetPacket* packet = PopReceived())
        ReleasePacket(packet);
}

cNetConnection* cNetChannel::Connection() const
{
    return set != nullptr ? set->connection : nullptr;
}

cNetPacketPool* cNetChannel::Pool() const
{
    cNetConnection* connection = Connection();
    return connection != nullptr ? connection->pool : nullptr;
}

void cNetChannel::ReleasePacket(cNetPacket* packet) const
{
    if (cNetPacketPool* pool = Pool())
        pool->Release(packet);
}

NetResult cNetChannel::Bind(uint8_t channelId, cNetChannelSet* channelSet)
{
    // Binding is one-shot: a bound channel fails even when the arguments are bad.
    if (set != nullptr || id != kNetUnboundChannel)
        return lastResult = NetResult::Failed;
    if (channelSet == nullptr)
        return lastResult = NetResult::BadPointer;
    if (channelId == kNetUnboundChannel)
        return lastResult = NetResult::BadID;
    set = channelSet;
    id = channelId;
    return lastResult = NetResult::OK;
}

cNetPacket* cNetChannel::NewPacket(uint8_t type)
{
    cNetPacketPool* pool = Pool();
    cNetPacket* packet = pool != nullptr ? pool->Acquire() : nullptr;
    if (packet == nullptr)
        return nullptr;
    // Only the low 8 bits travel in the header. nextSequence wraps at sequenceModulus, so with 256
    // the sequence after 255 is 0.
    packet->WriteHeader(type, id, static_cast<uint8_t>(nextSequence));
    nextSequence = (nextSequence + 1) % sequenceModulus;
    return packet;
}

cNetPacket* cNetChannel::NewPacketLike(const cNetPacket& other, uint8_t type)
{
    cNetPacketPool* pool = Pool();
    cNetPacket* packet = pool != nullptr ? pool->Acquire() : nullptr;
    // Does not advance nextSequence. A fragment head or a reassembled packet therefore keeps the
    // sequence of the packet it comes from.
    if (packet != nullptr)
        packet->WriteHeader(type, id, other.Sequence());
    return packet;
}

NetResult cNetChannel::Send(cNetPacket* packet)
{
    cNetConnection* connection = Connection();
    // Without a connection the caller keeps its packet; a disabled set instead consumes it.
    if (connection == nullptr)
        return lastResult = NetResult::BadPointer;
    if (!set->enabled) {
        ReleasePacket(packet);
        return lastResult = NetResult::Packet_Rejected;
    }
    return lastResult = connection->Send(packet);
}

bool cNetChannel::MakeRoom(uint32_t size)
{
    // A packet larger than the whole limit could never fit, so the ring is not emptied for it.
    if (size > kNetChannelReceiveLimit)
        return false;
    // Evicts the oldest until both the byte limit and the packet count allow one more. This always
    // ends, because an empty ring holds 0 bytes and 0 packets.
    while (receivedBytes + size > kNetChannelReceiveLimit || received.Count() >= kNetChannelReceivePackets)
        ReleasePacket(PopReceived());
    return true;
}

NetResult cNetChannel::AppendReceived(cNetPacket* packet)
{
    // Takes the caller's reference: every failing path releases the packet.
    if (!MakeRoom(packet->Size())) {
        ReleasePacket(packet);
        return NetResult::BufferOverflow;
    }
    if (!received.PushBack(packet)) {
        ReleasePacket(packet);
        return NetResult::InternalError;
    }
    // Kept in step with PopReceived and TakeReceived, which subtract the same size.
    receivedBytes += packet->Size();
    OnReceived();
    return NetResult::OK;
}

NetResult cNetChannel::Receive(cNetPacket* packet)
{
    if (packet == nullptr)
        return lastResult = NetResult::BadPointer;
    return lastResult = AppendReceived(packet);
}

cNetPacket* cNetChannel::PopReceived()
{
    if (received.IsEmpty())
        return nullptr;
    cNetPacket* packet = received.PopFront();
    receivedBytes -= packet->Size();
    return packet;
}

cNetPacket* cNetChannel::PeekReceived()
{
    return received.IsEmpty() ? nullptr : received.Front();
}

// One turn of the ring: every packet but the taken one goes back behind the others, in the slot
// it freed.
cNetPacket* cNetChannel::TakeReceived(NetPacketType type)
{
    cNetPacket* taken = nullptr;
    // The count is read once, so each packet is visited exactly once. Example: ring A, B, C taking
    // B's type leaves A, C in that order.
    for (int32_t i = received.Count(); i > 0; --i) {
        cNetPacket* packet = received.PopFront();
        if (taken == nullptr && packet->Type() == static_cast<uint8_t>(type))
            taken = packet;
        else
            received.PushBack(packet);
    }
    if (taken != nullptr)
        receivedBytes -= taken->Size();
    return taken;
}

cNetReliableChannel::cNetReliableChannel()
    : reorder(NetMemoryPool()),
      sendQueue(NetMemoryPool()),
      inFlight(NetMemoryPool()),
      delivered(NetMemoryPool()),
      held(NetMemoryPool())
{
}

cNetReliableChannel::~cNetReliableChannel()
{
    Reset();
}

void cNetReliableChannel::Reset()
{
    // Held records go through ReleaseHeld to clear their held bytes. Reorder packets were never
    // held, so they are released plainly. expected goes back to 1 to meet a sender restarting at
    // sequence 1.
    cNetChannel::Reset();
    for (const cInFlight& record : inFlight)
        ReleaseHeld(record.packet);
    inFlight.SetCount(0);
    DropQueued();
    while (!reorder.IsEmpty())
        ReleasePacket(reorder.PopFront());
    EndReassembly();
    expected = 1;
    delivered.SetCount(0);
}

void cNetReliableChannel::DropQueued()
{
    while (!sendQueue.IsEmpty())
        ReleaseHeld(sendQueue.PopFront());
}

void cNetReliableChannel::Hold(const cNetPacket& packet)
{
    // Packets with a negative origin are not counted.
    if (packet.origin < 0)
        return;
    for (cHeld& entry : held) {
        if (entry.origin == packet.origin) {
            entry.bytes += packet.Size();
            return;
        }
    }
    held.PushBack(cHeld{packet.origin, packet.Size()});
}

void cNetReliableChannel::LetGo(const cNetPacket& packet)
{
    for (int32_t i = 0; packet.origin >= 0 && i < held.Count(); ++i) {
        if (held[i].origin != packet.origin)
            continue;
        held[i].bytes -= packet.Size();
        if (held[i].bytes == 0) {
            // Swap-remove, since the order of held entries does not matter.
            held[i] = held.Back();
            held.PopBack();
        }
        return;
    }
}

void cNetReliableChannel::ReleaseHeld(cNetPacket* packet)
{
    LetGo(*packet);
    ReleasePacket(packet);
}

uint32_t cNetReliableChannel::HeldBytes(int32_t origin) const
{
    for (const cHeld& entry : held) {
        if (entry.origin == origin)
            return entry.bytes;
    }
    return 0;
}

void cNetReliableChannel::EndReassembly()
{
    if (reassembly != nullptr)
        ReleasePacket(reassembly);
    reassembly = nullptr;
}

void cNetReliableChannel::Transmit(cNetPacket* packet)
{
    // The extra reference keeps the record's own one alive for resends once the connection takes
    // its share.
    ++packet->references;
    Connection()->Send(packet);
}

NetResult cNetReliableChannel::Send(cNetPacket* packet)
{
    cNetConnection* connection = Connection();
    if (connection == nullptr)
        return lastResult = NetResult::BadPointer;
    if (packet == nullptr)
        return lastResult = NetResult::BadPointer;
    if (!set->enabled) {
        ReleasePacket(packet);
        return lastResult = NetResult::Packet_Rejected;
    }
    // Example: nextSequence 8 and a refused packet on 7 set nextSequence back to 7, so the next
    // packet reuses 7.
    if (packet->Size() > kNetMaxReassembledSize) {
        // The receiver would wait on the refused packet's sequence for good: the next packet
        // takes it, unless later packets have taken theirs already.
        if ((packet->Sequence() + 1u) % sequenceModulus == nextSequence)
            nextSequence = packet->Sequence();
        ReleasePacket(packet);
        return lastResult = NetResult::BufferOverflow;
    }
    // In-process sends skip fragmenting and the window.
    if (connection->inProcessTarget != nullptr)
        return lastResult = HandOverInOrder(packet);
    // Small enough to ride in one grouped datagram.
    if (packet->Size() <= NetLargestGroupedPacket(NetTuning().MaxDatagramSize))
        return lastResult = QueueForSend(packet);
    return lastResult = SendFragments(packet);
}

NetResult cNetReliableChannel::SendFragments(cNetPacket* packet)
{
    uint32_t size = packet->Size();
    cNetFragmentPlan plan = PlanFragments(size, NetTuning().MaxDatagramSize);
    CountNetFragmentedPacket(plan.count);
    // The bytes are finalized before they are cut up.
    packet->Finalize();
    const uint8_t* bytes = packet->bytes.GetData();
    uint32_t offset = 0;
    NetResult result = NetResult::OK;
    for (uint32_t i = 0; i < plan.count && result == NetResult::OK; ++i) {
        bool head = i == 0;
        bool tail = i + 1 == plan.count;
        auto type = head ? NetPacketType::Fragment_Head : tail ? NetPacketType::Fragment_Tail : NetPacketType::Fragment_Block;
        // The head keeps the original's sequence; each block and the tail take the next ones, so
        // the receiver meets them consecutively.
        cNetPacket* fragment = head ? NewPacketLike(*packet, static_cast<uint8_t>(type)) : NewPacket(static_cast<uint8_t>(type));
        // Stops at the first failure; the original is released either way, and fragments already
        // queued stay queued.
        if (fragment == nullptr) {
            result = NetResult::InternalError;
            break;
        }
        // Fragments inherit the origin, so the held bytes are charged to the original's sender.
        fragment->origin = packet->origin;
        if (head)
            fragment->WriteU32(size);
        // The tail carries what is left, 832 in the PlanFragments example.
        uint32_t piece = tail ? size - offset : plan.piece;
        fragment->WriteBytes(bytes + offset, piece);
        offset += piece;
        result = QueueForSend(fragment);
    }
    ReleasePacket(packet);
    return result;
}

// In-process packets need no acknowledgement, but the target's queue is bounded (its worker may
// lag behind a burst): a packet that it refuses waits in the send queue, and every later one
// behind it, until an update hands them over, so that the receiver never misses a sequence.
NetResult cNetReliableChannel::HandOverInOrder(cNetPacket* packet)
{
    packet->flags |= kNetPacketReliable;
    // Goes straight through only when nothing waits, so it cannot overtake queued packets.
    // HandOver added a reference, so this one is released on success.
    if (sendQueue.IsEmpty() && HandOver(packet)) {
        ReleasePacket(packet);
        return NetResult::OK;
    }
    if (!sendQueue.PushBack(packet)) {
        ReleasePacket(packet);
        return NetResult::InternalError;
    }
    Hold(*packet);
    return NetResult::OK;
}

bool cNetReliableChannel::HandOver(cNetPacket* packet)
{
    ++packet->references;
    return Connection()->Send(packet) == NetResult::OK;
}

// The receiver takes sequences up to window - 1 ahead of the next one it expects, so a packet
// goes in flight only within that distance of the oldest packet still in flight; counting
// packets alone would let sequences run ahead of the receiver once the oldest is lost.
bool cNetReliableChannel::FitsWindow(const cNetPacket& packet) const
{
    if (inFlight.IsEmpty())
        return true;
    // The difference wraps modulo 256. Example: oldest 250 and packet 3 give span 9, which is
    // outside a window of 6.
    uint32_t span = static_cast<uint32_t>(packet.Sequence() - inFlight[0].packet->Sequence()) % 256;
    return inFlight.Count() < static_cast<int32_t>(window) && span < window;
}

NetResult cNetReliableChannel::QueueForSend(cNetPacket* packet)
{
    packet->flags |= kNetPacketReliable;
    // Enters the window directly only when nothing waits in the queue, preserving order. nextSend
    // is now and transmitted false, so the next Update makes its first send.
    bool queued = sendQueue.IsEmpty() && FitsWindow(*packet)
                      ? inFlight.PushBack(cInFlight{packet, NetNow(), tries, false, false})
                      : sendQueue.PushBack(packet);
    if (!queued) {
        ReleasePacket(packet);
        return NetResult::InternalError;
    }
    Hold(*packet);
    return NetResult::OK;
}

bool cNetReliableChannel::HasTransmitted(uint8_t sequence) const
{
    for (int32_t i = 0; i < sendQueue.Count(); ++i) {
        if (sendQueue[i]->Sequence() == sequence)
            return false;
    }
    for (const cInFlight& record : inFlight) {
        if (record.packet->Sequence() == sequence && !record.transmitted)
            return false;
    }
    return true;
}

NetResult cNetReliableChannel::Update()
{
    cNetConnection* connection = Connection();
    if (connection == nullptr)
        return lastResult = NetResult::OK;
    uint64_t now = NetNow();
    if (reassembly != nullptr && now >= reassemblyDeadline)
        EndReassembly();
    if (connection->inProcessTarget != nullptr) {
        // Stops at the first refusal so later packets keep their order.
        while (!sendQueue.IsEmpty() && HandOver(sendQueue.Front()))
            ReleaseHeld(sendQueue.PopFront());
        return lastResult = NetResult::OK;
    }
    for (cInFlight& record : inFlight) {
        // givenUp records stay in inFlight and keep their window slot until acknowledged or Reset.
        if (record.givenUp || record.nextSend > now)
            continue;
        // After its tries run out, the record gives up. The update returns at once and leaves the
        // remaining records for later.
        if (record.triesLeft == 0) {
            connection->ReleasePending();
            record.givenUp = true;
            return lastResult = NetResult::Failed;
        }
        Transmit(record.packet);
        // With tries 12 and resendInterval 400, a record is sent 12 times, 400 apart, before it
        // gives up.
        record.nextSend = now + resendInterval;
        record.transmitted = true;
        --record.triesLeft;
    }
    while (!sendQueue.IsEmpty() && FitsWindow(*sendQueue.Front())) {
        cNetPacket* packet = sendQueue.Front();
        // Sent at once here without using up a try; if the push fails the packet stays queued.
        if (!inFlight.PushBack(cInFlight{packet, now + resendInterval, tries, false, true}))
            break;
        sendQueue.PopFront();
        Transmit(packet);
    }
    return lastResult = NetResult::OK;
}

NetResult cNetReliableChannel::Acknowledge(uint8_t sequence)
{
    // Unknown or repeated acknowledgements find nothing and still return OK.
    for (int32_t i = 0; i < inFlight.Count(); ++i) {
        if (inFlight[i].packet->Sequence() == sequence) {
            ReleaseHeld(inFlight[i].packet);
            inFlight.RemoveAt(i);
            break;
        }
    }
    return lastResult = NetResult::OK;
}

// A sender keeps its packets in flight within the window of the oldest one not acknowledged,
// which the receiver has not delivered or delivered within the window: a packet further away in
// either direction comes from no conversation this channel holds.
NetResult cNetReliableChannel::Receive(cNetPacket* packet)
{
    if (packet == nullptr)
        return lastResult = NetResult::BadPointer;
    // Example with expected 10 and window 6: sequence 10 is delivered and 13 waits in reorder.
    // Sequence 8 (lag 2) goes to TakeBehind, while 100 (distance 90, lag 166) is dropped.
    uint32_t distance = Distance(packet->Sequence());
    if (distance >= window) {
        if (Lag(packet->Sequence()) <= window)
            return lastResult = TakeBehind(packet);
        CountNetDrop(NetDropKind::OutOfWindow);
        ReleasePacket(packet);
        return lastResult = NetResult::OK;
    }
    if (distance > 0) {
        InsertOrdered(packet);
        return lastResult = NetResult::OK;
    }
    NetResult result = DeliverNext(packet);
    // The ring holds the packets ahead in order, the rivals of a sequence behind the first.
    while (result == NetResult::OK && !reorder.IsEmpty()) {
        uint8_t sequence = reorder.Front()->Sequence();
        // expected can reach sequenceModulus - 1, so it is reduced to the 8-bit range before
        // comparing.
        if (sequence == expected % 256)
            result = DeliverNext(reorder.PopFront());
        else if (Distance(sequence) >= window)
            result = TakeBehind(reorder.PopFront());
        else
            break;
    }
    return lastResult = result;
}

bool cNetReliableChannel::cDelivered::Holds(uint32_t checksum) const
{
    for (uint32_t i = 0; i < count; ++i) {
        if (checksums[i] == checksum)
            return true;
    }
    return false;
}

NetResult cNetReliableChannel::DeliverNext(cNetPacket* packet)
{
    // Trimmed below window before the push, so at most window records remain.
    while (!delivered.IsEmpty() && delivered.Count() >= static_cast<int32_t>(window))
        delivered.RemoveAt(0);
    cDelivered record;
    record.sequence = packet->Sequence();
    record.count = 1;
    record.checksums[0] = packet->Checksum();
    delivered.PushBack(record);
    expected = (expected + 1) % sequenceModulus;
    return Deliver(packet);
}

cNetReliableChannel::cDelivered* cNetReliableChannel::FindDelivered(uint8_t sequence)
{
    for (cDelivered& record : delivered) {
        if (record.sequence == sequence)
            return &record;
    }
    return nullptr;
}

// A sequence lately before the start was never delivered: whatever takes it is released.
NetResult cNetReliableChannel::TakeBehind(cNetPacket* packet)
{
    cDelivered* record = FindDelivered(packet->Sequence());
    // With no record, the sequence is older than the last window; with a known checksum, the
    // packet is a resend. Both are released without delivery.
    if (record == nullptr || record->Holds(packet->Checksum())) {
        ReleasePacket(packet);
        return NetResult::OK;
    }
    if (record->count == kNetPacketsPerSequence) {
        CountNetDrop(NetDropKind::ExtraRival);
        ReleasePacket(packet);
        return NetResult::OK;
    }
    // Recorded before the fragment check, so a resend of the same rival fragment is later released
    // as a resend.
    record->checksums[record->count++] = packet->Checksum();
    uint8_t type = packet->Type();
    // A fragment out of its place cannot be put back into its packet.
    if (type >= static_cast<uint8_t>(NetPacketType::Fragment_Head) &&
        type <= static_cast<uint8_t>(NetPacketType::Fragment_Tail)) {
        ReleasePacket(packet);
        return NetResult::BadProtocol;
    }
    return AppendReceived(packet);
}

// Packets with the same sequence ahead: a resend is released, a rival kept behind the others
// of its sequence, up to kNetPacketsPerSequence of them.
void cNetReliableChannel::InsertOrdered(cNetPacket* packet)
{
    uint32_t distance = Distance(packet->Sequence());
    int32_t at = 0;
    uint32_t twins = 0;
    // reorder is sorted by distance. Equal distances keep arrival order, since the scan passes
    // them before inserting.
    for (; at < reorder.Count(); ++at) {
        uint32_t other = Distance(reorder[at]->Sequence());
        if (other == distance && reorder[at]->Checksum() == packet->Checksum()) {
            ReleasePacket(packet);
            return;
        }
        if (other == distance && ++twins == kNetPacketsPerSequence) {
            CountNetDrop(NetDropKind::ExtraRival);
            ReleasePacket(packet);
            return;
        }
        if (other > distance)
            break;
    }
    // A refused insert releases the packet.
    if (!reorder.Insert(at, packet))
        ReleasePacket(packet);
}

NetResult cNetReliableChannel::Deliver(cNetPacket* packet)
{
    uint8_t type = packet->Type();
    bool fragment = type >= static_cast<uint8_t>(NetPacketType::Fragment_Head) &&
                    type <= static_cast<uint8_t>(NetPacketType::Fragment_Tail);
    // While a reassembly runs, every packet goes to DeliverFragment. A non-fragment there ends it
    // with BadProtocol and is released.
    if (fragment || reassembly != nullptr)
        return DeliverFragment(packet);
    return AppendReceived(packet);
}

NetResult cNetReliableChannel::DeliverFragment(cNetPacket* packet)
{
    uint8_t type = packet->Type();
    NetResult result = NetResult::BadProtocol;
    // Without a reassembly only a head starts one; a block or tail is released with BadProtocol.
    if (reassembly == nullptr) {
        if (type == static_cast<uint8_t>(NetPacketType::Fragment_Head)) {
            reassembly = NewPacketLike(*packet, static_cast<uint8_t>(NetPacketType::Data));
            // Example: tries 12 times resendInterval 400 puts the deadline 4800 after now.
            reassemblyDeadline = NetNow() + tries * resendInterval;
            result = reassembly != nullptr ? cNetPacket::ReadFragmentHead(*packet, *reassembly) : NetResult::InternalError;
            // A refused head leaves no half-made packet behind.
            if (result != NetResult::OK)
                EndReassembly();
        }
        ReleasePacket(packet);
        return result;
    }
    // A reassembly ends with its tail or its first error.
    if (type == static_cast<uint8_t>(NetPacketType::Fragment_Block)) {
        result = cNetPacket::ReadFragmentBlock(*packet, *reassembly);
    } else if (type == static_cast<uint8_t>(NetPacketType::Fragment_Tail)) {
        result = cNetPacket::ReadFragmentTail(*packet, *reassembly);
        if (result == NetResult::OK) {
            // The exchange keeps EndReassembly below from releasing the delivered packet, which
            // AppendReceived now owns.
            result = AppendReceived(std::exchange(reassembly, nullptr));
        }
    }
    if (result != NetResult::OK || type == static_cast<uint8_t>(NetPacketType::Fragment_Tail))
        EndReassembly();
    ReleasePacket(packet);
    return result;
}
