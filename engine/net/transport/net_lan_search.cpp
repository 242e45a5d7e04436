#include "engine/net/transport/net_lan_search.h"

#include "engine/net/transport/net_little_endian.h"

namespace {

constexpr uint8_t kServerBrowse = static_cast<uint8_t>(NetPacketType::ServerBrowse);

// Reads a 16-bit count at `at` and moves past it; false when it does not fit.
bool ReadCount(const uint8_t* data, uint32_t size, uint32_t& at, uint32_t& count)
{
    if (size - at < 2)
        return false;
    count = static_cast<uint32_t>(ReadLittleEndian(data + at, 2));
    at += 2;
    return true;
}

// The group's acknowledgements, then its packets, each a ServerBrowse, up to its last byte.
bool CarriesOnlyBrowses(const uint8_t* data, uint32_t size)
{
    uint32_t at = kNetPacketHeaderSize;
    uint32_t acknowledgements = 0;
    if (!ReadCount(data, size, at, acknowledgements) || size - at < acknowledgements)
        return false;
    at += acknowledgements;
    uint32_t packets = 0;
    if (!ReadCount(data, size, at, packets) || packets == 0)
        return false;
    for (uint32_t i = 0; i < packets; ++i) {
        uint32_t length = 0;
        if (!ReadCount(data, size, at, length) || length < kNetPacketHeaderSize || size - at < length ||
            (data[at + 2] & 0x7F) != kServerBrowse)
            return false;
        at += length;
    }
    return at == size;
}

}  // namespace

bool IsLanSearch(const cNetPacket& datagram)
{
    if (!datagram.CheckCRC())
        return false;
    if (datagram.Type() == kServerBrowse)
        return true;
    return datagram.Type() == static_cast<uint8_t>(NetPacketType::Groupped) &&
           CarriesOnlyBrowses(datagram.bytes.GetData(), datagram.Size());
}
