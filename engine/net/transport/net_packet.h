#pragma once
// A packet of the transport protocol in wire form, with its read position, and the pools that
// recycle packets with their buffers.
//
// Header (12 bytes, little-endian like every integer of the transport):
//   0  u16  length: size - 2 (0 until the send step fills it)
//   2  u8   type in bits 0-6 (bit 7 written 0 and masked off by every reader)
//   3  u8   channel id (in a Groupped packet bit 0 asks for an acknowledgement)
//   4  u8   sequence (in a Groupped packet the connection's group number)
//   5  u8   reserved, 0
//   6  u16  padding, never read
//   8  u32  CRC-32 of the whole packet, computed with kNetChecksumPlaceholder in this field
//
// Groupped packet (type 11) payload: u16 acknowledgement count, that many group-number bytes,
// u16 packet count, then per packet a u16 size and the complete packet.
// Fragments carry one large packet P of a reliable channel: Fragment_Head (P's sequence) has a
// u32 size of P then the first piece, Fragment_Blocks and the Fragment_Tail (the channel's next
// sequences) the next pieces, without gaps; no piece is empty.
//
// Reads start at the read position and advance it; a read that needs more bytes than remain
// gives Packet_Read_NoData and leaves the position where it was.

#include "engine/core/containers/array.h"
#include "engine/core/containers/ring_buffer.h"
#include "engine/core/io/byte_array.h"
#include "engine/net/transport/net_address.h"
#include "engine/net/transport/net_pool_object.h"
#include "engine/net/transport/net_result.h"

#include <cstdint>

class cString;

enum class NetPacketType : uint8_t {
    ServerBrowse = 0,
    ServerInformation = 1,
    Hello = 2,
    Welcome = 3,
    Connect = 4,
    Server_StatusChanged = 5,
    Client_Connected = 6,
    Client_DataChanged = 7,
    Client_Lost = 8,
    Disconnect = 9,
    HostMigration_Finished = 10,
    Groupped = 11,
    Fragment_Head = 12,
    Fragment_Block = 13,
    Fragment_Tail = 14,
    Ping = 15,
    Pong = 16,
    PingTimes = 17,
    Loading_Start = 18,
    Loading_Finished = 19,
    Game_Start = 20,
    Game_End = 21,
    Data = 22,
};

inline constexpr uint32_t kNetPacketHeaderSize = 12;
inline constexpr uint32_t kNetChecksumOffset = 8;
// Stands in the checksum field while the CRC is computed; the same on every peer.
inline constexpr uint32_t kNetChecksumPlaceholder = 0x544E525Au;
inline constexpr uint32_t kNetPacketReserve = 1024;
// Largest packet a peer may announce in a Fragment_Head.
inline constexpr uint32_t kNetMaxReassembledSize = 65536;
inline constexpr int32_t kNetPacketPoolLimit = 65535;
// A released packet whose buffer grew beyond this, or that finds this many packets already
// free, is freed rather than kept for reuse, so that a burst leaves no memory behind.
inline constexpr uint32_t kNetPacketKeptCapacity = 8 * kNetPacketReserve;
inline constexpr int32_t kNetPacketPoolKeptFree = 1024;
// Packet flag: handled by a reliable channel (its group asks for an acknowledgement).
inline constexpr uint32_t kNetPacketReliable = 1;

class cNetPacket : public cNetPoolObject {
public:
    cNetPacket();

    uint32_t Size() const { return static_cast<uint32_t>(bytes.GetLength()); }
    uint32_t Remaining() const { return readPosition < Size() ? Size() - readPosition : 0; }
    uint16_t LengthField() const;
    // The checksum field as stored.
    uint32_t Checksum() const;
    uint8_t Type() const { return bytes[2] & 0x7F; }
    uint8_t Channel() const { return bytes[3]; }
    uint8_t Sequence() const { return bytes[4]; }
    bool IsReliable() const { return (flags & kNetPacketReliable) != 0; }

    // Clears the flags and the origin, empties the buffer and writes the header: length 0, the
    // three bytes, 0 at offset 5, checksum 0.
    NetResult WriteHeader(uint8_t type, uint8_t channel, uint8_t sequence);
    NetResult WriteU16(uint16_t value);
    NetResult WriteU32(uint32_t value);
    NetResult WriteU64(uint64_t value);
    NetResult WriteBytes(const void* data, uint32_t count);
    // 32-bit length, then the characters without terminator.
    NetResult WriteString(const cString& text);

    NetResult ReadU8(uint8_t& value);
    NetResult ReadU16(uint16_t& value);
    NetResult ReadU32(uint32_t& value);
    NetResult ReadU64(uint64_t& value);
    NetResult ReadAddress(cNetAddress& address);
    NetResult ReadBytes(uint32_t count, void* destination);
    NetResult Skip(uint32_t count);
    // 32-bit length L, then L characters. More than remain: Packet_Read_NoData, the string
    // untouched and the position after the length.
    NetResult ReadString(cString& text);

    // Fewer than 12 bytes: Packet_Read_CannotInit. Otherwise takes the address and a copy of
    // the bytes; the read position becomes 12.
    NetResult InitFromDatagram(const cNetAddress& source, const uint8_t* data, uint32_t count);
    // Takes `size` bytes from the group's read position (which advances) and the group's
    // address. Below 12: Packet_Read_CannotInit; past the group's end: Packet_Read_NoData and
    // the group's position stays.
    static NetResult InitFromGroup(uint32_t size, cNetPacket& target, cNetPacket& group);
    // The target becomes a 12-byte header area followed by the unread rest of the source.
    static void CopyRemainder(cNetPacket& target, const cNetPacket& source);

    // Reassembly of a fragmented packet into `target`; the bytes already present are kept in
    // the target's read position until the tail sets it to 12.
    static NetResult ReadFragmentHead(cNetPacket& fragment, cNetPacket& target);
    static NetResult ReadFragmentBlock(cNetPacket& fragment, cNetPacket& target);
    static NetResult ReadFragmentTail(cNetPacket& fragment, cNetPacket& target);

    // Fills a length field of 0 with size - 2 and stores the checksum.
    void Finalize();
    bool CheckCRC() const;

    uint32_t flags = 0;
    // The client whose data a copy that the server relays carries (its fragments too), so that a
    // channel can tell how much it holds of each client; -1 for none.
    int32_t origin = -1;
    cNetAddress address;
    cByteArray bytes;
    uint32_t readPosition = 0;
    uint16_t references = 0;    // the pool takes the packet back at 0
    uint16_t poolIndex = 0;     // 1-based position in the pool's in-use list

private:
    NetResult Append(const void* data, uint32_t count);
    // Checks that `count` bytes remain and returns where they start.
    const uint8_t* Take(uint32_t count);
};

// True when both arrays hold the same bytes.
bool ByteArrayEquals(const cByteArray& a, const cByteArray& b);

using cNetPacketArray = cArray<cNetPacket*>;
using cNetPacketRing = cRingBuffer<cNetPacket*>;

// Free list and in-use list of packets. The free list is last in, first out, so that the
// steady state reuses warm buffers and allocates nothing. At most kNetPacketPoolLimit packets
// are in use at once, as many as the 16-bit pool index can number. No lock: used under its
// owner's.
class cNetPacketPool : public cNetPoolObject {
public:
    cNetPacketPool();
    // Frees every packet, in use or not.
    ~cNetPacketPool();
    cNetPacketPool(const cNetPacketPool&) = delete;
    cNetPacketPool& operator=(const cNetPacketPool&) = delete;

    // A packet with one reference; null when memory is exhausted or the limit is reached.
    cNetPacket* Acquire();
    // Drops one reference; at 0 the packet goes back onto the free list, buffer and all, or is
    // freed when its buffer is larger than kNetPacketKeptCapacity or the list is full.
    void Release(cNetPacket* packet);
    void ReleaseAll(cNetPacketArray& packets);
    void ReleaseQueue(cNetPacketRing& packets);
    // Frees the packets of the free list and both lists' storage.
    void Clear();

    int32_t InUseCount() const { return m_inUse.Count(); }
    int32_t FreeCount() const { return m_free.Count(); }
    // Packets ever made by this pool.
    int32_t CreatedCount() const { return m_created; }
    // The buffer bytes of every packet the pool holds, in use or free.
    uint64_t BufferBytes() const;

private:
    cNetPacketArray m_free;
    cNetPacketArray m_inUse;
    int32_t m_created = 0;
};
