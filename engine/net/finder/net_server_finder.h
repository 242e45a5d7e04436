#pragma once
// The LAN server finder: once every BrowseInterval it broadcasts a ServerBrowse packet (header
// only, channel 0, sequence 0) from every browse transport to 255.255.255.255 on DefaultPort;
// servers answer the sender with ServerInformation:
//   u32 identity length, identity bytes, then what the server class adds (the game's server:
//   u32 name length, name, u32 maximum clients, u32 connected clients), little-endian.
// The finder keeps one record per answering IPv4 address, in order of first reply, and drops a
// record RecordLifetime after its last valid reply. At most kNetMaxServerRecords records exist:
// replies from further addresses are dropped until records expire, so forged replies cannot
// grow the list without bound.
//
// Everything runs on the finder's worker under the interface lock; the network API reads the
// records and the changed flag on the main thread under the same lock.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"
#include "engine/net/interface/net_interface.h"
#include "engine/net/transport/net_pool_object.h"

#include <cstdint>

inline constexpr int32_t kNetMaxServerRecords = 64;

// One server found on the LAN.
class cNetServerRecord : public cNetPoolObject {
public:
    virtual ~cNetServerRecord() = default;

    cNetAddress address;        // source of the server's reply
    cString text;               // the dotted address; the game's record holds the server's name
    uint64_t expiry = 0;        // when the record is dropped
    bool valid = false;         // the last reply was read without error
    bool identityDiffers = false;   // same identity length as ours, other bytes
};

class cNetServerFinder : public cNetInterface {
    BRISOLT_CLASS(cNetServerFinder, cNetInterface);

public:
    cNetServerFinder();
    ~cNetServerFinder() override;

    // The main connection sends through the first browse transport to the broadcast address.
    void SetBroadcastTarget(cNetTransport* transport, uint16_t port);
    // A further browse transport with its own pool and connection; false when memory runs out.
    bool AddBrowseSocket(cNetTransport* transport, uint16_t port);

    void Update() override;
    void ProcessIncoming() override;

    int32_t RecordCount() const { return records.Count(); }
    const cNetServerRecord& Record(int32_t index) const { return *records[index]; }

    uint64_t BrowseInterval = 1000;
    uint64_t nextBrowse = 0;
    uint64_t RecordLifetime = 2000;
    bool changed = false;

    // Reads a ServerInformation into the record: the address, then the protocol identity.
    // Packet_Read_NoData when the identity length is missing, Failed when it differs from ours
    // or claims more bytes than remain.
    virtual NetResult ParseInformation(cNetServerRecord& record, cNetPacket& packet);

protected:
    // Appends the ServerBrowse payload; the engine's has none.
    virtual void WriteBrowse(cNetPacket&) {}
    virtual cNetServerRecord* CreateRecord();

private:
    void SendBrowse(cNetConnection& connection);
    void DropExpiredRecords(uint64_t now);
    int32_t FindRecord(uint32_t ipv4) const;
    void HandleInformation(cNetPacket& packet);

    cArray<cNetPacketPool*> m_extraPools;
    cArray<cNetConnection*> m_extraConnections;
    cArray<cNetServerRecord*> records;
};
