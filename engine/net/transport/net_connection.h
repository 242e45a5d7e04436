#pragma once
// One end of the conversation with one peer. On the way out it packs the packets of one worker
// step into Groupped packets that also carry the acknowledgements owed; on the way in it checks
// the checksum, unpacks groups, settles acknowledgements, measures the round trip and queues the
// packets in `incoming` for its owner.
//
// Every datagram stays within MaxDatagramSize: a packet that could not travel alone in a group
// is refused (BufferOverflow), and acknowledgements that do not fit beside a packet go in a
// further group. The in-process hand-over refuses the same, but takes a reliable packet whole. A connection with one peer takes datagrams from that peer only (one to the
// broadcast address takes them from every sender).
//
// No lock: everything runs under the lock of the interface that owns the connection; the
// in-process hand-over takes only the target's receive-queue lock.

#include "engine/core/containers/array.h"
#include "engine/core/io/byte_array.h"
#include "engine/net/transport/net_address.h"
#include "engine/net/transport/net_packet.h"
#include "engine/net/transport/net_pool_object.h"
#include "engine/net/transport/net_result.h"

#include <cstdint>

class cNetChannelSet;
class cNetInterface;
class cNetTransport;

// Lifetime of an acknowledgement record after its group was sent.
inline constexpr uint64_t kNetAckLifetime = 1000;
// Bytes of a Groupped packet around its packets: header, acknowledgement count, packet count.
inline constexpr uint32_t kNetGroupOverhead = kNetPacketHeaderSize + 2 + 2;
// The largest packet that travels in a group of its own within `maxDatagram` bytes.
inline uint32_t NetLargestGroupedPacket(uint32_t maxDatagram)
{
    return maxDatagram - kNetGroupOverhead - 2;
}

// One sent group that asked for an acknowledgement.
struct cNetAckRecord : cNetPoolObject {
    cNetAckRecord() : pairs(NetMemoryPool()) {}

    uint8_t group = 0;
    uint64_t expiry = 0;    // send time + kNetAckLifetime
    cByteArray pairs;       // (channel id, sequence) per reliable packet of the group
};

// Told about received groups that ask for an acknowledgement and about received
// acknowledgements; the server routes both to the connection of the sender's client record.
class cNetConnectionListener {
public:
    virtual ~cNetConnectionListener() = default;
    virtual void OnReliableGroup(uint8_t group, const cNetAddress& source) = 0;
    virtual void OnAcknowledgements(const cByteArray& acknowledgements, const cNetAddress& source) = 0;
};

class cNetConnection : public cNetPoolObject {
public:
    explicit cNetConnection(cNetPacketPool* pool);
    // Incoming and pending packets go back to the pool; the records are freed.
    ~cNetConnection();
    cNetConnection(const cNetConnection&) = delete;
    cNetConnection& operator=(const cNetConnection&) = delete;

    // Finalises the packet and holds it for the next flush, sends it at once (a packet whose
    // length field was written early; a reliable one in a group of its own, so that it can be
    // acknowledged), or hands it to the in-process target. Takes over the
    // caller's reference.
    NetResult Send(cNetPacket* packet);
    // One datagram to the peer at once; releases the packet.
    NetResult SendRaw(cNetPacket* packet);
    // Sends the held packets and the acknowledgements owed, then drops expired records.
    NetResult Flush();
    // Takes over a received packet (read position 12, source address set).
    void ReceiveDatagram(cNetPacket* packet);
    void MatchAcknowledgement(uint8_t group);
    // Releases the packets held for the next flush.
    void ReleasePending();

    // No in-process target and a peer with a non-zero IPv4 field.
    bool TracksAcknowledgements() const;
    // Whether datagrams from the source are taken: from anyone unless the connection has one
    // peer (one to the broadcast address names none).
    bool Hears(const cNetAddress& source) const;

    void AddChannelSet(cNetChannelSet* set) { channelSets.PushBack(set); }
    void RemoveChannelSet(cNetChannelSet* set) { channelSets.Remove(set); }
    void AddListener(cNetConnectionListener* listener) { listeners.PushBack(listener); }

    cNetPacketPool* pool;
    bool open = true;
    cNetTransport* transport = nullptr;
    cNetAddress peerAddress;
    cNetInterface* inProcessTarget = nullptr;
    cNetPacketRing incoming;
    cArray<cNetChannelSet*> channelSets;
    cArray<cNetConnectionListener*> listeners;
    cNetPacketArray pending;
    cArray<int32_t> picked;
    uint8_t groupNumber = 0;
    cArray<cNetAckRecord*> ackRecords;
    cByteArray acknowledgementsToSend;
    cByteArray acknowledgementsReceived;
    uint32_t roundTrip = 50;

private:
    NetResult FlushGroups();
    // Sends groups carrying only acknowledgements [from, end) of those owed.
    NetResult SendAcknowledgementGroups(uint32_t from);
    NetResult SendGroup(int32_t start, uint32_t carried);
    void PickGroup(int32_t start, uint32_t budget, cNetAckRecord*& record);
    void DropExpiredRecords();
    void DropRecordOfGroup(uint8_t number);
    void ReadAcknowledgements(cNetPacket& group);
    void ReadGroupedPackets(cNetPacket& group);
};
