#pragma once
// Channels: numbered streams of packets over one connection. `cNetChannel` is unreliable and
// unordered; `cNetReliableChannel` keeps up to `window` packets in flight, resends each every
// `resendInterval` until it is acknowledged or has used its `tries`, delivers in order without
// duplicates, and cuts packets too large for a datagram into fragments; over an in-process
// connection it hands each packet over at once, in order, keeping those that the target's full
// queue refuses until it takes them. Packets that take one sequence with different bytes (all but
// one forged, since anyone can send with the peer's address) are each delivered once, up to
// kNetPacketsPerSequence of them; a further one is dropped and counted, so memory stays within
// that many checksums per sequence of the window.
//
// Every packet held in a channel's rings and records holds one reference, given back to the
// connection's pool when the channel lets it go. No lock: channels run under the lock of the
// interface that owns their connection.

#include "engine/core/containers/array.h"
#include "engine/net/transport/net_packet.h"
#include "engine/net/transport/net_pool_object.h"
#include "engine/net/transport/net_result.h"

#include <array>
#include <cstdint>

class cNetChannelSet;
class cNetConnection;

inline constexpr uint8_t kNetUnboundChannel = 255;
// The most packet bytes a channel's received ring holds for its reader: beyond it an unreliable
// channel drops its oldest packets and a reliable one refuses the packet (BufferOverflow).
inline constexpr uint32_t kNetChannelReceiveLimit = 256 * 1024;
// The most packets an unreliable channel's received ring holds: its reader takes them every
// worker step, and a game sends a few a step. Beyond it, or beyond kNetChannelReceiveLimit, the
// oldest go uncounted: unreliable data is state that a newer packet supersedes (a car's latest
// place), and a worker or a machine that stalls for a while finds an honest backlog here. What a
// peer sends beyond its rate is cut, and counted, where the server relays it.
inline constexpr int32_t kNetChannelReceivePackets = 128;
// The most different packets a reliable channel takes on one sequence: the genuine one and as
// many forged with its sequence, less one, in whatever order they come.
inline constexpr uint32_t kNetPacketsPerSequence = 8;

class cNetChannel : public cNetPoolObject {
public:
    cNetChannel();
    // Releases the received packets.
    virtual ~cNetChannel();
    cNetChannel(const cNetChannel&) = delete;
    cNetChannel& operator=(const cNetChannel&) = delete;

    virtual bool IsReliable() const { return false; }
    virtual bool HasPending() const { return false; }
    virtual void Reset() { nextSequence = 1; }
    virtual NetResult Update() { return NetResult::OK; }
    virtual NetResult Receive(cNetPacket* packet);
    virtual NetResult Acknowledge(uint8_t) { return NetResult::OK; }
    virtual NetResult Send(cNetPacket* packet);
    // The reader owns a popped packet's reference and releases it to the connection's pool.
    virtual cNetPacket* PopReceived();
    virtual cNetPacket* PeekReceived();
    // Takes the first received packet of the type out of the ring, the others keeping their
    // order; null when none waits.
    cNetPacket* TakeReceived(NetPacketType type);
    virtual void OnReceived() {}
    virtual void DropQueued() {}
    // Whether the packet of the sequence has been handed to the connection at least once (or is
    // no longer held): at once on an unreliable channel.
    virtual bool HasTransmitted(uint8_t) const { return true; }
    // The bytes of the packets of `origin` (cNetPacket::origin) that wait here to be sent or
    // acknowledged: none on an unreliable channel, which hands every packet on at once.
    virtual uint32_t HeldBytes(int32_t) const { return 0; }
    // Failed when already bound, BadPointer for no set, BadID for id 255.
    virtual NetResult Bind(uint8_t channelId, cNetChannelSet* channelSet);

    // A packet from the connection's pool with its header written: the type, this channel's id
    // and the next sequence number, which then advances. Null without a set.
    cNetPacket* NewPacket(uint8_t type);
    // As NewPacket, with the other packet's sequence number and without advancing.
    cNetPacket* NewPacketLike(const cNetPacket& other, uint8_t type);

    cNetConnection* Connection() const;
    cNetPacketPool* Pool() const;
    // Releases a packet to the connection's pool.
    void ReleasePacket(cNetPacket* packet) const;

    cNetChannelSet* set = nullptr;
    uint8_t id = kNetUnboundChannel;
    bool carriesTargets = true;
    uint32_t nextSequence = 1;
    uint32_t sequenceModulus = 256;
    cNetPacketRing received;
    uint32_t receivedBytes = 0;     // packet bytes in `received`
    NetResult lastResult = NetResult::OK;

protected:
    // Appends to the received ring within kNetChannelReceiveLimit and calls OnReceived.
    NetResult AppendReceived(cNetPacket* packet);
    // Makes room for `size` more bytes and one more packet in the received ring; false when
    // they cannot fit.
    virtual bool MakeRoom(uint32_t size);
};

class cNetReliableChannel : public cNetChannel {
public:
    cNetReliableChannel();
    ~cNetReliableChannel() override;

    bool IsReliable() const override { return true; }
    bool HasPending() const override { return inFlight.Count() > 0 || !sendQueue.IsEmpty(); }
    // Sequence 1 again; every held packet released; the received ring is kept.
    void Reset() override;
    NetResult Update() override;
    NetResult Receive(cNetPacket* packet) override;
    NetResult Acknowledge(uint8_t sequence) override;
    NetResult Send(cNetPacket* packet) override;
    void DropQueued() override;

    NetResult QueueForSend(cNetPacket* packet);
    // False while the packet waits in the send queue or for its first transmission.
    bool HasTransmitted(uint8_t sequence) const override;
    uint32_t HeldBytes(int32_t origin) const override;

    struct cInFlight {
        cNetPacket* packet;
        uint64_t nextSend;
        uint32_t triesLeft;
        bool givenUp;
        bool transmitted;
    };

    // The packets delivered on one of the last `window` sequences, by checksum: a later packet
    // with the sequence is a resend when its checksum is among them, else a rival (forged with
    // the sequence, or the genuine packet after forged ones).
    struct cDelivered {
        uint8_t sequence = 0;
        uint8_t count = 0;
        std::array<uint32_t, kNetPacketsPerSequence> checksums{};

        bool Holds(uint32_t checksum) const;
    };

    uint32_t expected = 1;
    cNetPacketRing reorder;
    cNetPacket* reassembly = nullptr;
    cNetPacketRing sendQueue;
    uint32_t window = 6;
    uint32_t tries = 12;
    uint64_t resendInterval = 400;
    cArray<cInFlight> inFlight;
    // A reassembly still running here, as long as a sender takes to give up a fragment, is
    // dropped.
    uint64_t reassemblyDeadline = 0;
    // The last `window` sequences delivered in order, oldest first: those a packet may still lag.
    cArray<cDelivered> delivered;

    // The bytes queued or in flight by origin, for the origins that have any.
    struct cHeld {
        int32_t origin;
        uint32_t bytes;
    };
    cArray<cHeld> held;

protected:
    // A reliable channel never drops what it has delivered in order.
    bool MakeRoom(uint32_t size) override { return receivedBytes + size <= kNetChannelReceiveLimit; }

private:
    uint32_t Distance(uint8_t sequence) const { return (sequence - expected) % 256; }
    // How far the sequence lies behind the next one expected (1 for the last delivered).
    uint32_t Lag(uint8_t sequence) const { return (expected - sequence) % 256; }
    // Delivers the packet of the expected sequence and advances.
    NetResult DeliverNext(cNetPacket* packet);
    // A packet whose sequence was delivered within the window: a resend is released; a rival,
    // unlike every packet delivered on the sequence, is delivered too, once, out of order, so
    // that packets forged with the sequence of a genuine one do not make it be lost.
    NetResult TakeBehind(cNetPacket* packet);
    cDelivered* FindDelivered(uint8_t sequence);
    bool FitsWindow(const cNetPacket& packet) const;
    NetResult SendFragments(cNetPacket* packet);
    // Hands the packet to the connection's in-process target now, or after the packets that wait
    // before it.
    NetResult HandOverInOrder(cNetPacket* packet);
    // Hands the packet to the in-process target, keeping the caller's reference: false when the
    // target's queue refuses it.
    bool HandOver(cNetPacket* packet);
    NetResult Deliver(cNetPacket* packet);
    NetResult DeliverFragment(cNetPacket* packet);
    void InsertOrdered(cNetPacket* packet);
    void EndReassembly();
    // Adds a reference and sends through the connection.
    void Transmit(cNetPacket* packet);
    // Counts a packet of an origin into the held bytes as it enters the queue or the window, and
    // out as it leaves them.
    void Hold(const cNetPacket& packet);
    void LetGo(const cNetPacket& packet);
    // Lets the packet go and releases it.
    void ReleaseHeld(cNetPacket* packet);
};

// The piece sizes of a packet of `size` bytes cut into fragments that each travel alone in a
// group of at most `maxDatagram` bytes: `count` fragments, the head carrying the 32-bit size and
// `piece` bytes, each block `piece` bytes, the tail the rest.
struct cNetFragmentPlan {
    uint32_t count;
    uint32_t piece;
};
cNetFragmentPlan PlanFragments(uint32_t size, uint32_t maxDatagram);
