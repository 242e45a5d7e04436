/*
 * Runs the LAN browse cycle and keeps the list of servers that answer it. Update broadcasts a
 * ServerBrowse from the main connection and each extra browse connection, then drops expired
 * records and flushes the extra connections. ProcessIncoming takes replies from the main
 * connection only. HandleInformation matches each ServerInformation to a record by IPv4 address,
 * parses it through the overridable ParseInformation, and sets changed whenever the list or a
 * record's validity moves. The finder owns every record, extra pool and extra connection and
 * deletes them in its destructor.
 */
#include "engine/net/finder/net_server_finder.h"

#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_tuning.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cNetServerFinder);

namespace {

cNetAddress BroadcastAddress(uint16_t port)
{
    return MakeNetAddress(cNetAddress::kAllOnes, port);
}

}  // namespace

cNetServerFinder::cNetServerFinder()
    : m_extraPools(NetMemoryPool()), m_extraConnections(NetMemoryPool()), records(NetMemoryPool())
{
}

cNetServerFinder::~cNetServerFinder()
{
    for (cNetServerRecord* record : records)
        delete record;
    for (cNetConnection* connection : m_extraConnections)
        delete connection;
    for (cNetPacketPool* extraPool : m_extraPools)
        delete extraPool;
}

void cNetServerFinder::SetBroadcastTarget(cNetTransport* transport, uint16_t port)
{
    SetTransport(transport, BroadcastAddress(port));
}

bool cNetServerFinder::AddBrowseSocket(cNetTransport* transport, uint16_t port)
{
    cNetPacketPool* extraPool = new cNetPacketPool;
    if (extraPool == nullptr)
        return false;
    if (!m_extraPools.PushBack(extraPool)) {
        delete extraPool;
        return false;
    }
    cNetConnection* connection = new cNetConnection(extraPool);
    if (connection == nullptr)
        return false;
    if (!m_extraConnections.PushBack(connection)) {
        delete connection;
        return false;
    }
    connection->transport = transport;
    connection->peerAddress = BroadcastAddress(port);
    return true;
}

// nextBrowse starts at 0, so the first Update broadcasts at once; with now at 5000 and
// BrowseInterval 1000, the next broadcast waits until 6000.
void cNetServerFinder::Update()
{
    uint64_t now = NetNow();
    if (now >= nextBrowse) {
        SendBrowse(mainConnection);
        for (cNetConnection* connection : m_extraConnections)
            SendBrowse(*connection);
        nextBrowse = now + BrowseInterval;
    }
    DropExpiredRecords(now);
    for (cNetConnection* connection : m_extraConnections)
        connection->Flush();
}

// A failed send loses this ServerBrowse only; the next goes out a BrowseInterval later.
void cNetServerFinder::SendBrowse(cNetConnection& connection)
{
    cNetPacket* packet = connection.pool->Acquire();
    if (packet == nullptr)
        return;
    packet->WriteHeader(static_cast<uint8_t>(NetPacketType::ServerBrowse), 0, 0);
    WriteBrowse(*packet);
    connection.Send(packet);
}

void cNetServerFinder::DropExpiredRecords(uint64_t now)
{
    // The index advances only when a record is kept, because RemoveAt shifts the later records
    // down into slot i.
    for (int32_t i = 0; i < records.Count();) {
        if (now < records[i]->expiry) {
            ++i;
            continue;
        }
        delete records[i];
        records.RemoveAt(i);
        changed = true;
    }
}

// Matches on the IPv4 address alone, so replies from one host on different ports share a record;
// -1 means no record.
int32_t cNetServerFinder::FindRecord(uint32_t ipv4) const
{
    for (int32_t i = 0; i < records.Count(); ++i) {
        if (records[i]->address.ipv4 == ipv4)
            return i;
    }
    return -1;
}

void cNetServerFinder::ProcessIncoming()
{
    while (!mainConnection.incoming.IsEmpty()) {
        cNetPacket* packet = mainConnection.incoming.PopFront();
        if (packet->Type() == static_cast<uint8_t>(NetPacketType::ServerInformation))
            HandleInformation(*packet);
        // Every popped packet goes back to the pool, whatever its type.
        pool.Release(packet);
    }
}

void cNetServerFinder::HandleInformation(cNetPacket& packet)
{
    int32_t at = FindRecord(packet.address.ipv4);
    // A full list still refreshes known servers; only replies from new addresses are dropped.
    if (at < 0 && records.Count() >= kNetMaxServerRecords)
        return;
    cNetServerRecord* record = at >= 0 ? records[at] : CreateRecord();
    if (record == nullptr)
        return;
    record->valid = ParseInformation(*record, packet) == NetResult::OK;
    // A bad reply to a known server keeps its record but marks it invalid and leaves its expiry
    // unchanged, so it lapses at the old time unless a valid reply follows; a new record is
    // discarded without entering the list.
    if (!record->valid) {
        if (at < 0)
            delete record;
        else
            changed = true;
        return;
    }
    if (at < 0 && !records.PushBack(record)) {
        delete record;
        return;
    }
    changed = true;
    // Only a valid reply renews the lifetime, measured from when it is handled.
    record->expiry = NetNow() + RecordLifetime;
}

cNetServerRecord* cNetServerFinder::CreateRecord()
{
    return new cNetServerRecord;
}

NetResult cNetServerFinder::ParseInformation(cNetServerRecord& record, cNetPacket& packet)
{
    // The address and dotted text are set before any read, so even a failed record shows where the
    // reply came from.
    record.address = packet.address;
    uint32_t ipv4 = record.address.ipv4;
    record.text.Format("%lu.%lu.%lu.%lu", static_cast<unsigned long>(NetIPv4Octet(ipv4, 0)),
                       static_cast<unsigned long>(NetIPv4Octet(ipv4, 1)),
                       static_cast<unsigned long>(NetIPv4Octet(ipv4, 2)),
                       static_cast<unsigned long>(NetIPv4Octet(ipv4, 3)));
    record.identityDiffers = false;
    uint32_t length = 0;
    if (packet.ReadU32(length) != NetResult::OK)
        return NetResult::Packet_Read_NoData;
    const std::vector<uint8_t>& own = NetTuning().ProtocolIdentity;
    // Example: with a 4-byte own identity, a reply claiming 4 bytes with only 3 left fails here
    // before memcmp can read past the packet.
    if (length != own.size() || length > packet.Remaining())
        return NetResult::Failed;
    if (length == 0)
        return NetResult::OK;
    // Compares in place at the read position, then Skip moves past the identity for subclasses
    // that read further fields.
    record.identityDiffers = std::memcmp(packet.bytes.GetData() + packet.readPosition, own.data(), length) != 0;
    return packet.Skip(length);
}
