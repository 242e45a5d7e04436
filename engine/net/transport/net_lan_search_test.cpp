/*
 * Builds sealed packets and Groupped packets byte by byte. Each datagram in a table is loaded
 * through InitFromDatagram, as a receiver would load it, and IsLanSearch must give the expected
 * answer for it.
 */
#include "engine/net/transport/net_lan_search.h"

#include "engine/net/transport/net_test_fixtures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A sealed packet of the type with the payload after its header, its length field filled.
Bytes Packet(uint8_t type, const Bytes& payload = {})
{
    // The type sits at offset 2 and every other header byte starts at 0. The length becomes the
    // whole size minus 2, so a 3-byte payload gives 12 + 3 - 2 = 13.
    Bytes bytes = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    bytes[0] = static_cast<uint8_t>(bytes.size() - 2);
    bytes[1] = static_cast<uint8_t>((bytes.size() - 2) >> 8);
    return net_fixtures::Sealed(bytes);
}

void Append16(Bytes& bytes, size_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// A Groupped packet with the acknowledgements and the packets; `extra` follows the last packet.
Bytes Group(const std::vector<Bytes>& packets, const Bytes& acknowledgements = {}, const Bytes& extra = {})
{
    Bytes payload;
    // Counts and sizes are 16-bit and little-endian, the form in which CarriesOnlyBrowses reads
    // them.
    Append16(payload, acknowledgements.size());
    payload.insert(payload.end(), acknowledgements.begin(), acknowledgements.end());
    Append16(payload, packets.size());
    for (const Bytes& packet : packets) {
        Append16(payload, packet.size());
        payload.insert(payload.end(), packet.begin(), packet.end());
    }
    payload.insert(payload.end(), extra.begin(), extra.end());
    // 11 is the Groupped type.
    return Packet(11, payload);
}

TEST(NetLanSearch, OnlyAServerBrowseAloneOrInGroupsOfItsOwnIsASearch)
{
    const Bytes browse = Packet(0);
    // 22 is the Data type.
    const Bytes data = Packet(22, {255, 'h', 'i'});
    Bytes corrupt = browse;
    // Flips a bit of the reserved byte after sealing, so the stored checksum no longer matches.
    corrupt[5] ^= 1;
    Bytes cut = Group({browse});
    // Group({browse}) is 12 header bytes, then counts [0,0] and [1,0], then the size [12,0], then
    // 12 packet bytes: 30 in all. Index 30 - 12 - 2 = 16 is the size's low byte.
    cut[cut.size() - kNetPacketHeaderSize - 2] += 1;   // the packet's size claims a byte more
    // Sealed again, so the checksum passes and only the inner size is wrong.
    cut = net_fixtures::Sealed(cut);
    struct Case {
        const char* what;
        Bytes datagram;
        bool search;
    };
    // Bit 7 of the type is masked off, so it still searches. A group holding only acknowledgements
    // fails because its packet count is 0.
    const Case cases[] = {
        {"a ServerBrowse", browse, true},
        {"a ServerBrowse with bit 7 of its type set", Packet(0x80), true},
        {"a group of one ServerBrowse, as a finder's flush sends it", Group({browse}), true},
        {"a group of two ServerBrowse packets with an acknowledgement", Group({browse, browse}, {3}), true},
        {"a ServerBrowse with a bad checksum", corrupt, false},
        {"a Data packet", data, false},
        {"a ServerInformation", Packet(1, {0, 0, 0, 0}), false},
        {"a group of a ServerBrowse and a Data packet", Group({browse, data}), false},
        {"a group of acknowledgements only", Group({}, {3}), false},
        {"a group whose packet runs past its end", cut, false},
        {"a group with bytes after its last packet", Group({browse}, {}, {0}), false},
        {"a group whose packet is shorter than a header", Group({Bytes(4, 0)}), false},
    };
    for (const Case& c : cases) {
        cNetPacket packet;
        // ASSERT rather than EXPECT: a case that does not load is a broken test, not a datagram
        // that fails to be a search.
        ASSERT_EQ(packet.InitFromDatagram(cNetAddress{}, c.datagram.data(), static_cast<uint32_t>(c.datagram.size())),
                  NetResult::OK)
            << c.what;
        EXPECT_EQ(IsLanSearch(packet), c.search) << c.what;
    }
}

}  // namespace
