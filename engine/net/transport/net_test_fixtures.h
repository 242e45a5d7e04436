#pragma once
// Wire fixtures of the transport tests, assembled byte by byte from the packet layout (the
// checksum computed here with zlib over the layout's rule), so that the reader and writer under
// test cannot agree on one mistake. The fuzz corpora are written from the same fixtures.

#include <cstdint>
#include <vector>
#include <zlib.h>

namespace net_fixtures {

// Stores the CRC-32 of the packet, with 5A 52 4E 54 standing in the checksum field.
inline std::vector<uint8_t> Sealed(std::vector<uint8_t> bytes)
{
    std::vector<uint8_t> work = bytes;
    work[8] = 0x5A, work[9] = 0x52, work[10] = 0x4E, work[11] = 0x54;
    uLong crc = crc32(0L, work.data(), static_cast<uInt>(work.size()));
    for (int i = 0; i < 4; ++i)
        bytes[8 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return bytes;
}

// Ping on channel 0, sequence 7, payload 04 03 02 01 (the value 0x01020304).
inline std::vector<uint8_t> Ping()
{
    return Sealed({0x0E, 0x00, 0x0F, 0x00, 0x07, 0x00, 0xAA, 0xBB, 0, 0, 0, 0, 0x04, 0x03, 0x02, 0x01});
}

// Data packet on channel 1, sequence 2, payload 'h' 'i'.
inline std::vector<uint8_t> SmallData()
{
    return Sealed({0x0C, 0x00, 0x16, 0x01, 0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0, 'h', 'i'});
}

// Groupped packet asking for an acknowledgement (channel byte 1), group 3, acknowledging
// groups 5 and 9, carrying the Ping and the small Data packet.
inline std::vector<uint8_t> Group()
{
    std::vector<uint8_t> bytes = {0x00, 0x00, 0x0B, 0x01, 0x03, 0x00, 0x00, 0x00, 0, 0, 0, 0,
                                  0x02, 0x00, 0x05, 0x09, 0x02, 0x00, 0x10, 0x00};
    std::vector<uint8_t> ping = Ping();
    bytes.insert(bytes.end(), ping.begin(), ping.end());
    bytes.push_back(0x0E);
    bytes.push_back(0x00);
    std::vector<uint8_t> data = SmallData();
    bytes.insert(bytes.end(), data.begin(), data.end());
    uint16_t length = static_cast<uint16_t>(bytes.size() - 2);
    bytes[0] = static_cast<uint8_t>(length);
    bytes[1] = static_cast<uint8_t>(length >> 8);
    return Sealed(bytes);
}

// Data packet of `size` bytes on channel 1, sequence 4, payload bytes counting up from 0.
inline std::vector<uint8_t> LargeData(uint32_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    bytes[0] = static_cast<uint8_t>(size - 2);
    bytes[1] = static_cast<uint8_t>((size - 2) >> 8);
    bytes[2] = 0x16;
    bytes[3] = 0x01;
    bytes[4] = 0x04;
    for (uint32_t i = 12; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return Sealed(bytes);
}

// A fragment of `whole`: type 12 (with the 32-bit total first), 13 or 14, channel 1, the
// given sequence, then `count` bytes of `whole` from `from`. Fragments are not checksummed
// by the reassembly; they are sealed like any packet on the wire.
inline std::vector<uint8_t> Fragment(uint8_t type, uint8_t sequence, uint32_t total, const std::vector<uint8_t>& whole,
                                     uint32_t from, uint32_t count)
{
    std::vector<uint8_t> bytes = {0, 0, type, 0x01, sequence, 0, 0, 0, 0, 0, 0, 0};
    if (type == 12) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(total >> (8 * i)));
    }
    bytes.insert(bytes.end(), whole.begin() + from, whole.begin() + from + count);
    uint16_t length = static_cast<uint16_t>(bytes.size() - 2);
    bytes[0] = static_cast<uint8_t>(length);
    bytes[1] = static_cast<uint8_t>(length >> 8);
    return Sealed(bytes);
}

}  // namespace net_fixtures
