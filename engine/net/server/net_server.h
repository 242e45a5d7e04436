#pragma once
// The hosting side of a session, on its own worker thread: one record per client, admission and
// the server side of the handshake, announcements of clients joining, changing their data and
// leaving, relay of Data packets by target, round trips for the host, the address filter, the
// client limit, the event-in-progress rule and a polite shutdown. The host's own client is
// record 0, joined in-process.
//
// Control packets it sends (channel 0, little-endian, client data blobs verbatim):
//   Server_StatusChanged (5)  u8 event in progress
//   Client_Connected (6)      u32 id, address (16), blob
//   Client_DataChanged (7)    u32 id, blob
//   Client_Lost (8)           u32 id, u32 reason
//   PingTimes (17)            u32 N, N x {u32 id, u32 round trip}, to the host's client only
//
// A datagram that is no Hello from an address without a record counts as an unknown sender's,
// unless the address is a peer's whose connection ended lately (net_ended_peers.h).
//
// Records are made only for a Hello. At most kNetMaxPendingRecords records run a handshake at
// once, each until its own deadline, and at most as many refused or timed-out records linger;
// further Hellos from new addresses are dropped unanswered. A record that leaves is deleted
// after its linger. A ServerBrowse is answered at most once per sender per
// kNetBrowseAnswerPeriod, however many a datagram packs.
//
// A remote client that sends faster than any game does is dropped (Server_Kicked), so that what
// the server holds of it stays bounded and its backlog holds back nobody else's packets on the
// channels they share (net_server_client.h gives the bounds): one whose Data on reliable channels
// goes past its intake budget, whoever it is for (the host's client passes on what addresses
// other machines), and one whose relayed copies waiting in the receivers' channels, each tagged
// with it as its origin until acknowledged, come to more than kNetRelayHeldLimit bytes.
//
// Operations marked "locked" take the interface lock themselves; callers hold it for the others.

#include "engine/core/containers/array.h"
#include "engine/net/handshake/net_handshake.h"
#include "engine/net/interface/net_interface.h"
#include "engine/net/server/net_server_client.h"
#include "engine/net/transport/net_ended_peers.h"

#include <cstdint>

class cNetClient;

inline constexpr int32_t kNetMaxPendingRecords = 16;
// A finder browses once a second; a little less leaves room for jitter on the way.
inline constexpr uint64_t kNetBrowseAnswerPeriod = 900;
// Senders answered within the period that the server remembers; browses from further senders
// wait until one is forgotten.
inline constexpr int32_t kNetMaxBrowseSenders = 64;
// The value CheckAdmission gives for an admitted client.
inline constexpr int32_t kNetAdmitted = 14;

struct AddressFilterEntry {
    cNetAddress address;
    int32_t clientId = -1;  // -1: none
};

class cNetServer : public cNetInterface {
    BRISOLT_CLASS(cNetServer, cNetInterface);

public:
    static void DeclareProperties(cClassRecord& record);

    cNetServer();
    ~cNetServer() override;

    void Update() override;
    void ProcessIncoming() override;

    // Joins the host's client in-process as record 0 and keeps the description when given.
    void JoinLocalClient(cNetClient* client, cNetTransport* transport, const NetHostParams* params);
    // Locked. The host's client is going away: record 0 stays, but nothing reaches the client
    // any more.
    void ForgetLocalClient(const cNetClient* client);
    NetResult SetMaxClients(uint32_t count);
    NetResult SetEventInProgress(bool inProgress);
    // Locked. Failed for id 0 or an unknown id.
    virtual NetResult KickClient(int32_t clientId, int32_t reason, bool forget);
    virtual NetResult AddAddressFilter(const cNetAddress& address, int32_t clientId);
    virtual NetResult RemoveAddressFilter(const cNetAddress& address);
    // Locked. Refuses new clients and asks every remote one to leave; with `wait`, returns when
    // they are gone or the shutdown time has passed.
    virtual NetResult Shutdown(bool wait);
    // Locked.
    bool ShutdownDone();

    // Reasons 0-13 refuse; kNetAdmitted admits. `clientId` takes a filter entry's id.
    virtual int32_t CheckAdmission(const cNetAddress& address, int32_t connectedCount, int32_t& clientId);
    // The smallest id from 1 that no record or filter entry uses; -1 past ClientIdLimit.
    virtual int32_t AllocateClientId() const;

    // A client with a record, or one whose connection the server ended lately.
    bool IsSessionPeer(const cNetAddress& address) const override;

    int32_t RecordCount() const { return records.Count(); }
    cNetServerClient* Record(int32_t index) const { return records[index]; }
    int32_t FindRecord(const cNetAddress& address) const;
    // The bytes of the client's relayed copies that the receivers' channels hold.
    uint32_t HeldFrom(const cNetServerClient& sender) const;

    bool shuttingDown = false;
    uint64_t shutdownDeadline = 0;
    NetHostParams description;
    uint8_t eventInProgress = 0;
    uint8_t joinDuringEvent = 0;
    cArray<AddressFilterEntry> addressFilter;
    uint64_t pingReportTime = 0;

protected:
    virtual NetResult ReadTarget(cNetPacket& packet, int32_t& target);
    virtual void AnswerBrowse(cNetConnection&, cNetPacket&) {}
    virtual cNetServerClient* CreateClient(int32_t clientId, cNetPacketPool* packetPool);
    virtual void OnClientConnected(cNetServerClient&) {}
    void RelayData(cNetServerClient& sender, uint8_t channelId) { RelayData(sender, sender.incomingData, channelId); }
    // Relays the Data packets of one of the sender's rings on the channel, emptying the ring; a
    // remote sender past its bounds is dropped.
    void RelayData(cNetServerClient& sender, cNetPacketRing& ring, uint8_t channelId);

    cArray<cNetServerClient*> records;

private:
    class cAcknowledgementListener : public cNetConnectionListener {
    public:
        explicit cAcknowledgementListener(cNetServer* owner) : server(owner) {}
        void OnReliableGroup(uint8_t group, const cNetAddress& source) override;
        void OnAcknowledgements(const cByteArray& acknowledgements, const cNetAddress& source) override;
        cNetServer* server;
    };

    struct cBrowseAnswer {
        cNetAddress sender;
        uint64_t time;
    };
    // A received group that asked for an acknowledgement from an address without a record: the
    // Hello it carries may make one, which then owes the acknowledgement (else the client
    // resends the Hello that already arrived). Kept until the packets of the same receive have
    // been processed.
    struct cStrangerGroup {
        cNetAddress source;
        uint8_t group;
    };

    void HandleHello(cNetPacket* packet, int32_t at, int32_t connectedCount);
    // Drops a client past its bounds (Server_Kicked), with the rest of the ring being relayed.
    void DropFlooder(cNetServerClient& sender, cNetPacketRing& ring);
    // Routes a packet into the record; one its channels refuse is dropped and counted.
    void Route(cNetServerClient& record, cNetPacket* packet);
    // Whether the sender may have an answer to a browse now; notes the answer when it may.
    bool MayAnswerBrowse(const cNetAddress& sender);
    // Makes, initialises and appends a record for the address; null when that fails.
    cNetServerClient* AddRecord(int32_t clientId, const cNetAddress& address);
    void RefuseAddress(const cNetAddress& address, int32_t reason);
    int32_t CountInState(NetRecordState state) const;
    int32_t HandshakeCount() const;
    // Disconnecting records of clients that were never connected.
    int32_t LingeringRefusalCount() const;
    void Announce(cNetServerClient& joined);
    // A control packet written by `write` to every connected record but `except`.
    template <typename Write>
    void SendToOthers(const cNetServerClient& except, NetPacketType type, Write write);
    void SendPingTimes();
    void ReleaseIncoming();
    bool Filtered() const { return (description.options & kNetHostAddressFilter) != 0; }
    int32_t FindFilter(const cNetAddress& address) const;

    cAcknowledgementListener m_listener{this};
    cArray<cBrowseAnswer> m_browseAnswers;
    cArray<cStrangerGroup> m_groupsOfStrangers;
    cNetEndedPeers m_endedPeers;
};
