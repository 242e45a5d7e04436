/*
 * Builds and parses transport packets over a pooled byte buffer. Writers append after the header,
 * and Finalize fills in the length and the CRC. Readers consume from the read position through
 * Take, which refuses a short read without moving. InitFromDatagram and InitFromGroup turn
 * datagrams, or packets inside a Groupped datagram, into packets. Reassembly sizes the target from
 * the head and uses its read position as the fill mark until the tail resets it to 12 and checks
 * the CRC. cNetPacketPool hands out reference-counted packets and tracks them by 1-based poolIndex
 * for constant-time removal.
 */
#include "engine/net/transport/net_packet.h"

#include "engine/core/text/string.h"
#include "engine/net/transport/net_little_endian.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

// CRC-32 of the packet with the placeholder in place of the stored checksum.
uint32_t PacketCrc(const cByteArray& bytes)
{
    // The checksum always covers the placeholder instead of the stored field, so Finalize and
    // CheckCRC get the same value whatever the field holds.
    uint8_t placeholder[4];
    WriteLittleEndian(placeholder, kNetChecksumPlaceholder, 4);
    const uint8_t* data = bytes.GetData();
    // Runs over bytes 0-7, then the placeholder in place of bytes 8-11, then the payload from byte
    // 12 on. The buffer must hold at least 12 bytes, or the payload length wraps.
    uLong crc = crc32(0L, data, kNetChecksumOffset);
    crc = crc32(crc, placeholder, 4);
    return static_cast<uint32_t>(crc32(crc, data + kNetPacketHeaderSize,
                                       static_cast<uInt>(bytes.GetLength() - kNetPacketHeaderSize)));
}

// Copies a piece of a fragment (everything after its header) into the target at `fill`.
void CopyPiece(const cNetPacket& fragment, cNetPacket& target, uint32_t piece)
{
    // During reassembly the target's read position is the count of bytes filled; callers check
    // that the piece fits before copying.
    std::memcpy(target.bytes.GetData() + target.readPosition, fragment.bytes.GetData() + kNetPacketHeaderSize, piece);
    target.readPosition += piece;
}

}  // namespace

cNetPacket::cNetPacket() : bytes(NetMemoryPool())
{
    // Most packets then fit without growing, and Append still grows the buffer when one needs
    // more.
    bytes.Reserve(kNetPacketReserve);
}

uint16_t cNetPacket::LengthField() const
{
    return static_cast<uint16_t>(ReadLittleEndian(bytes.GetData(), 2));
}

uint32_t cNetPacket::Checksum() const
{
    return static_cast<uint32_t>(ReadLittleEndian(bytes.GetData() + kNetChecksumOffset, 4));
}

NetResult cNetPacket::Append(const void* data, uint32_t count)
{
    size_t length = bytes.GetLength();
    size_t needed = length + count;
    // Grows to at least twice the capacity, so many small writes reallocate only a few times. A
    // full 1024-byte buffer that needs 4 more bytes reserves 2048.
    if (needed > bytes.GetCapacity() && !bytes.Reserve(std::max(needed, 2 * bytes.GetCapacity())))
        return NetResult::InternalError;
    bytes.Resize(needed);
    // memcpy with a null source is undefined even for 0 bytes, so an empty append skips it.
    if (count > 0)
        std::memcpy(bytes.GetData() + length, data, count);
    return NetResult::OK;
}

NetResult cNetPacket::WriteHeader(uint8_t type, uint8_t channel, uint8_t sequence)
{
    // A pooled packet reused for a new send keeps no flags or origin from its last use.
    flags = 0;
    origin = -1;
    bytes.Resize(0);
    // The length and the checksum stay 0 until Finalize fills them.
    const uint8_t header[kNetPacketHeaderSize] = {0, 0, type, channel, sequence, 0, 0, 0, 0, 0, 0, 0};
    return Append(header, kNetPacketHeaderSize);
}

NetResult cNetPacket::WriteU16(uint16_t value)
{
    uint8_t data[2];
    WriteLittleEndian(data, value, 2);
    return Append(data, 2);
}

NetResult cNetPacket::WriteU32(uint32_t value)
{
    uint8_t data[4];
    WriteLittleEndian(data, value, 4);
    return Append(data, 4);
}

NetResult cNetPacket::WriteU64(uint64_t value)
{
    uint8_t data[8];
    WriteLittleEndian(data, value, 8);
    return Append(data, 8);
}

NetResult cNetPacket::WriteBytes(const void* data, uint32_t count)
{
    return Append(data, count);
}

NetResult cNetPacket::WriteString(const cString& text)
{
    auto length = static_cast<uint32_t>(text.Length());
    NetResult result = WriteU32(length);
    // The characters are appended only when the length went in.
    return result == NetResult::OK ? Append(text.Text(), length) : result;
}

const uint8_t* cNetPacket::Take(uint32_t count)
{
    // Remaining is 0 at or past the end, so every nonzero count fails there, and the position
    // moves only on success.
    if (count > Remaining())
        return nullptr;
    const uint8_t* data = bytes.GetData() + readPosition;
    readPosition += count;
    return data;
}

NetResult cNetPacket::ReadU8(uint8_t& value)
{
    const uint8_t* data = Take(1);
    if (data == nullptr)
        return NetResult::Packet_Read_NoData;
    value = *data;
    return NetResult::OK;
}

NetResult cNetPacket::ReadU16(uint16_t& value)
{
    const uint8_t* data = Take(2);
    if (data == nullptr)
        return NetResult::Packet_Read_NoData;
    value = static_cast<uint16_t>(ReadLittleEndian(data, 2));
    return NetResult::OK;
}

NetResult cNetPacket::ReadU32(uint32_t& value)
{
    const uint8_t* data = Take(4);
    if (data == nullptr)
        return NetResult::Packet_Read_NoData;
    value = static_cast<uint32_t>(ReadLittleEndian(data, 4));
    return NetResult::OK;
}

NetResult cNetPacket::ReadU64(uint64_t& value)
{
    const uint8_t* data = Take(8);
    if (data == nullptr)
        return NetResult::Packet_Read_NoData;
    value = ReadLittleEndian(data, 8);
    return NetResult::OK;
}

NetResult cNetPacket::ReadAddress(cNetAddress& value)
{
    const uint8_t* data = Take(kNetAddressWireSize);
    if (data == nullptr)
        return NetResult::Packet_Read_NoData;
    value = ReadNetAddress(data);
    return NetResult::OK;
}

NetResult cNetPacket::ReadBytes(uint32_t count, void* destination)
{
    const uint8_t* data = Take(count);
    if (data == nullptr)
        return NetResult::Packet_Read_NoData;
    if (count > 0)
        std::memcpy(destination, data, count);
    return NetResult::OK;
}

NetResult cNetPacket::Skip(uint32_t count)
{
    return Take(count) != nullptr ? NetResult::OK : NetResult::Packet_Read_NoData;
}

NetResult cNetPacket::ReadString(cString& text)
{
    uint32_t length = 0;
    NetResult result = ReadU32(length);
    if (result != NetResult::OK)
        return result;
    // An empty string needs no further bytes and is handled before Take.
    if (length == 0) {
        text.ClearRelease();
        return NetResult::OK;
    }
    // The length is checked against the bytes left before the string is sized to it.
    const uint8_t* data = Take(length);
    if (data == nullptr)
        return NetResult::Packet_Read_NoData;
    text.Assign(reinterpret_cast<const char*>(data), static_cast<int32_t>(length));
    return NetResult::OK;
}

NetResult cNetPacket::InitFromDatagram(const cNetAddress& source, const uint8_t* data, uint32_t count)
{
    // A buffer shorter than a header would make Type and Channel read past the bytes.
    if (count < kNetPacketHeaderSize)
        return NetResult::Packet_Read_CannotInit;
    // Emptying first makes Append copy to the start of the reused buffer.
    bytes.Resize(0);
    NetResult result = Append(data, count);
    if (result != NetResult::OK)
        return result;
    address = source;
    // Reading starts at the payload, after the header.
    readPosition = kNetPacketHeaderSize;
    return NetResult::OK;
}

NetResult cNetPacket::InitFromGroup(uint32_t size, cNetPacket& target, cNetPacket& group)
{
    if (size < kNetPacketHeaderSize)
        return NetResult::Packet_Read_CannotInit;
    // Bounds the copy to the group's unread bytes: with 20 left, a size of 30 fails and the group
    // does not move.
    if (size > group.Remaining())
        return NetResult::Packet_Read_NoData;
    NetResult result = target.InitFromDatagram(group.address, group.bytes.GetData() + group.readPosition, size);
    // The group advances only on success, so a failed packet leaves it ready for another try.
    if (result == NetResult::OK)
        group.readPosition += size;
    return result;
}

void cNetPacket::CopyRemainder(cNetPacket& target, const cNetPacket& source)
{
    // The header bytes stay zero, giving room before the payload and nothing more.
    const uint8_t header[kNetPacketHeaderSize] = {};
    target.bytes.Resize(0);
    target.Append(header, kNetPacketHeaderSize);
    target.Append(source.bytes.GetData() + source.readPosition, source.Remaining());
}

NetResult cNetPacket::ReadFragmentHead(cNetPacket& fragment, cNetPacket& target)
{
    if (fragment.Type() != static_cast<uint8_t>(NetPacketType::Fragment_Head))
        return NetResult::Packet_Rejected;
    target.address = fragment.address;
    uint32_t total = 0;
    NetResult result = fragment.ReadU32(total);
    if (result != NetResult::OK)
        return result;
    // The total comes from the wire: it is checked before the target is sized to it.
    uint32_t fill = fragment.Remaining();
    // A total under 12 has no header. fill >= total refuses a head that already holds the whole
    // packet, since a fragmented packet needs at least a tail. For example, a total of 3000 with
    // 1200 bytes in the head leaves 1800 for the blocks and the tail.
    if (total < kNetPacketHeaderSize || total > kNetMaxReassembledSize || fill >= total)
        return NetResult::BadProtocol;
    // From here Size() is P's full size, which the block and tail steps use as the total.
    if (!target.bytes.Resize(total))
        return NetResult::InternalError;
    // The head's first piece begins with P's own header, so it goes to offset 0.
    std::memcpy(target.bytes.GetData(), fragment.bytes.GetData() + fragment.readPosition, fill);
    target.readPosition = fill;
    return NetResult::OK;
}

NetResult cNetPacket::ReadFragmentBlock(cNetPacket& fragment, cNetPacket& target)
{
    if (fragment.Type() != static_cast<uint8_t>(NetPacketType::Fragment_Block))
        return NetResult::Packet_Rejected;
    uint32_t piece = fragment.Size() - kNetPacketHeaderSize;
    uint32_t total = target.Size();
    // An empty block would let a peer keep a reassembly running without end.
    if (piece == 0 || piece >= total || target.readPosition + piece >= total)
        return NetResult::BadProtocol;
    CopyPiece(fragment, target, piece);
    return NetResult::OK;
}

NetResult cNetPacket::ReadFragmentTail(cNetPacket& fragment, cNetPacket& target)
{
    if (fragment.Type() != static_cast<uint8_t>(NetPacketType::Fragment_Tail))
        return NetResult::Packet_Rejected;
    uint32_t piece = fragment.Size() - kNetPacketHeaderSize;
    uint32_t total = target.Size();
    // The tail must end exactly at the total: with 2400 of 3000 filled, it needs 600 bytes.
    // Because the head and the blocks never fill the target, an empty tail never matches.
    if (piece >= total || target.readPosition + piece != total)
        return NetResult::BadProtocol;
    CopyPiece(fragment, target, piece);
    // Puts the read position back at the payload so that the reassembled packet can be parsed.
    target.readPosition = kNetPacketHeaderSize;
    // The CRC covers P as it was sent, so a wrong or misordered piece fails here.
    return target.CheckCRC() ? NetResult::OK : NetResult::Packet_Rejected;
}

void cNetPacket::Finalize()
{
    uint8_t* data = bytes.GetData();
    // A length already set is kept; a 40-byte packet with 0 there gets 38.
    if (LengthField() == 0)
        WriteLittleEndian(data, Size() - 2, 2);
    // The CRC comes last, so it covers the final length field.
    WriteLittleEndian(data + kNetChecksumOffset, PacketCrc(bytes), 4);
}

bool cNetPacket::CheckCRC() const
{
    // A shorter buffer would send PacketCrc past its end.
    if (Size() < kNetPacketHeaderSize)
        return false;
    return ReadLittleEndian(bytes.GetData() + kNetChecksumOffset, 4) == PacketCrc(bytes);
}

bool ByteArrayEquals(const cByteArray& a, const cByteArray& b)
{
    // The empty case is decided before memcmp, so memcmp never gets possibly-null data.
    return a.GetLength() == b.GetLength() &&
           (a.GetLength() == 0 || std::memcmp(a.GetData(), b.GetData(), a.GetLength()) == 0);
}

cNetPacketPool::cNetPacketPool() : m_free(NetMemoryPool()), m_inUse(NetMemoryPool())
{
    m_free.Reserve(32);
    m_inUse.Reserve(32);
}

cNetPacketPool::~cNetPacketPool()
{
    // In-use packets are freed too, so no holder may use a packet after its pool is gone.
    for (cNetPacket* packet : m_inUse)
        delete packet;
    m_inUse.Clear();
    // m_inUse is empty by now, so Clear releases its storage along with the free list.
    Clear();
}

cNetPacket* cNetPacketPool::Acquire()
{
    // A flood of tiny packets grouped in large datagrams stops here, before the pool index wraps.
    if (m_inUse.Count() >= kNetPacketPoolLimit)
        return nullptr;
    cNetPacket* packet = nullptr;
    if (!m_free.IsEmpty()) {
        packet = m_free.Back();
        m_free.PopBack();
    } else {
        packet = new cNetPacket();
        if (packet == nullptr)
            return nullptr;
        ++m_created;
    }
    // When the in-use list cannot grow, the packet goes back to the free list rather than being
    // lost.
    if (!m_inUse.PushBack(packet)) {
        m_free.PushBack(packet);
        return nullptr;
    }
    packet->references = 1;
    // Set after the push, so it is the 1-based slot just filled: the first packet in use gets 1.
    // The limit check keeps the count within 65535, which fits in 16 bits.
    packet->poolIndex = static_cast<uint16_t>(m_inUse.Count());
    return packet;
}

void cNetPacketPool::Release(cNetPacket* packet)
{
    // Null is ignored, and a shared packet only loses one reference.
    if (packet == nullptr || --packet->references > 0)
        return;
    int32_t index = packet->poolIndex - 1;
    cNetPacket* last = m_inUse.Back();
    // Swap-remove: the last in-use packet moves into the freed slot and takes its index. Releasing
    // index 2 of 5 puts packet 5 in slot 2 with poolIndex 2. This also works when the packet is
    // itself the last.
    m_inUse[index] = last;
    last->poolIndex = static_cast<uint16_t>(index + 1);
    m_inUse.PopBack();
    packet->poolIndex = 0;
    // Large buffers, and packets past the kept-free count, are deleted so that a burst leaves no
    // memory behind. A failed push also deletes the packet rather than losing it.
    if (packet->bytes.GetCapacity() > kNetPacketKeptCapacity || m_free.Count() >= kNetPacketPoolKeptFree ||
        !m_free.PushBack(packet))
        delete packet;
}

uint64_t cNetPacketPool::BufferBytes() const
{
    uint64_t total = 0;
    // Sums capacities rather than lengths, since reserved memory is what the pool holds.
    for (const cNetPacketArray* list : {&m_inUse, &m_free}) {
        for (const cNetPacket* packet : *list)
            total += packet->bytes.GetCapacity();
    }
    return total;
}

void cNetPacketPool::ReleaseAll(cNetPacketArray& packets)
{
    for (cNetPacket* packet : packets)
        Release(packet);
    // Every pointer is released before the count drops to 0.
    packets.SetCount(0);
}

void cNetPacketPool::ReleaseQueue(cNetPacketRing& packets)
{
    while (!packets.IsEmpty())
        Release(packets.PopFront());
}

void cNetPacketPool::Clear()
{
    for (cNetPacket* packet : m_free)
        delete packet;
    m_free.Clear();
    // The in-use storage is freed only when empty, since dropping it otherwise would lose track of
    // packets still held.
    if (m_inUse.IsEmpty())
        m_inUse.Clear();
}
