#pragma once
// The connection of one machine to a server, on its own worker thread: runs the client side of
// the handshake, keeps the list of the session's other clients, pings, reports round trips,
// decodes Data packets into net messages and turns what the application must learn into
// events, which the network API takes on the main thread. When the connection ends it reports
// why, or retries while attempts remain. The host's own client joins its server in-process as
// client 0 and starts connected.
//
// States: 0 idle, 1 disconnecting (until the disconnect deadline), 2 waiting for Welcome,
// 3 waiting for Connect, 4 settling (kNetSettleTime), 5 connected. While settling it answers
// the server's Pings, which may come as soon as the server has sent its Connect.
//
// Control packets of the connected state (channel 0, after the header, little-endian):
//   Server_StatusChanged (5)  u8 event in progress (the packet is exactly 13 bytes)
//   Client_Connected (6)      u32 id, address (16), client data blob
//   Client_DataChanged (7)    u32 id, client data blob
//   Client_Lost (8)           u32 id, u32 reason
//   Ping (15), Pong (16)      u64 time of the Ping (ms)
//   PingTimes (17)            u32 N, N x {u32 id, u32 round trip (ms)}
//
// Every operation runs under the interface lock: the worker takes it around its steps, other
// callers around their calls (SetLocalData takes it itself).

#include "engine/core/containers/array.h"
#include "engine/core/containers/ring_buffer.h"
#include "engine/core/io/byte_array.h"
#include "engine/net/handshake/net_handshake.h"
#include "engine/net/interface/net_interface.h"
#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_ended_peers.h"
#include "engine/net/transport/net_pool_object.h"

#include <cstdint>

class cNetChannel;
class cNetMessage;

enum class NetEventKind : int32_t {
    Connected = 0,
    ConnectionFailed = 1,
    PeerJoined = 2,
    PeerLeft = 3,
    PeerDataChanged = 4,
    ServerStatusChanged = 5,
    Disconnected = 6,
    Ping = 8,
    Message = 9,
};

// What the client tells the network API. Client data lies in the event data buffer.
struct NetEvent {
    NetEventKind kind = NetEventKind::Connected;
    int32_t clientId = -1;          // Connected, ConnectionFailed: this client's own id
    cNetAddress address;            // Connected, PeerJoined
    int32_t reason = 0;             // ConnectionFailed, PeerLeft, Disconnected
    int32_t ping = 0;               // Ping: round trip in milliseconds
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;        // 0: none
    cNetMessage* message = nullptr; // Message: one counted reference
};

using cNetEventRing = cRingBuffer<NetEvent>;

// Another client of the session.
class cNetClientInfo : public cNetPoolObject {
public:
    cNetClientInfo() : data(NetMemoryPool()) {}
    virtual ~cNetClientInfo() = default;

    int32_t clientId = -1;
    cNetAddress address;
    cByteArray data;    // the blob's content, without its length prefix
};

enum class NetClientState : int32_t {
    Idle = 0,
    Disconnecting = 1,
    WaitingForWelcome = 2,
    WaitingForConnect = 3,
    Settling = 4,
    Connected = 5,
};

class cNetServer;

class cNetClient : public cNetInterface {
    BRISOLT_CLASS(cNetClient, cNetInterface);

public:
    static void DeclareProperties(cClassRecord& record);

    cNetClient();
    ~cNetClient() override;

    void Update() override;
    void ProcessIncoming() override;

    // Connects in-process to the host's server as client 0, connected at once. Whichever of the
    // two goes first makes the other let go of it.
    virtual void ConnectLocal(cNetServer* server);
    // Locked. The host's server is going away: nothing more is sent to it.
    void ForgetLocalServer();
    // Starts the handshake with the server at `address`.
    virtual NetResult Connect(const cNetAddress& address);
    // OK when idle or closed at once; InProgress while a polite disconnect runs.
    virtual NetResult Disconnect(int32_t reason, bool immediate);
    // Targets: 0 the host, -1 every client, -2 every client but this one, else that client id.
    // Failed unless connected; BadID for a channel the client does not have.
    virtual NetResult SendData(int32_t target, uint32_t length, const uint8_t* bytes, bool groupable,
                               uint8_t channel);
    // True (failure, nothing changed) for null bytes with a non-zero length. Takes the lock.
    bool SetLocalData(const uint8_t* bytes, uint32_t length);
    // Moves the queued events in order into `events` and the event data into `data`.
    void TakeEvents(cNetEventRing& events, cByteArray& data);

    // One of the session's other machines, or of the machines of a session that ended lately.
    bool IsSessionPeer(const cNetAddress& address) const override;

    NetClientState State() const { return state; }
    int32_t OwnClientId() const { return ownClientId; }

protected:
    virtual NetResult CreateChannels();
    virtual void ReleaseChannels();
    virtual NetResult WriteTarget(cNetPacket& packet, cNetChannel& channel, int32_t target);
    virtual void OnWelcomeState(uint64_t now);
    virtual void OnConnectState(uint64_t now);
    virtual void OnSettleState(uint64_t now);
    virtual void OnConnectedState(uint64_t now);
    virtual NetResult OnDataPacket(cNetPacket* packet);
    virtual NetResult OnServerDisconnect(int32_t reason);
    virtual void Close(bool silent);
    virtual NetResult WriteClientData(cNetPacket& packet);
    virtual NetResult ReadClientData(cNetClientInfo& entry, cNetPacket& packet);
    virtual cNetClientInfo* CreateClientInfo();
    virtual void OnClientAdded(cNetClientInfo&) {}
    virtual void OnClientRemoved(cNetClientInfo&) {}

    // The message of a decoded Data packet: dispatched here when its class asks for the worker,
    // else queued as an event.
    void DeliverReceived(cNetMessage* message);
    void QueueEvent(NetEventKind kind, int32_t clientId, const cNetAddress& address, int32_t reason, int32_t ping,
                    const cByteArray* data, cNetMessage* message = nullptr);

public:
    cNetChannelSet channels;
    NetClientState state = NetClientState::Idle;
    NetClientState previousState = NetClientState::Idle;
    bool quit = false;
    uint64_t lastReceiveTime = 0;
    cNetOutstandingPing ping;
    uint64_t disconnectDeadline = 0;
    int32_t reason = 0;
    uint64_t pingReportTime = 0;
    uint32_t attemptsRemaining = 0;
    int32_t firstNewEntry = 0;
    uint64_t settleDeadline = 0;
    int32_t ownClientId = -1;
    cByteArray localData;
    bool localDataChanged = false;
    cNetAddress ownAddress;
    cNetChannel* reliableChannel = nullptr;
    cByteArray ownKey;
    cByteArray challengeKey;
    cArray<cNetClientInfo*> clients;
    cNetEventRing events;
    cByteArray eventData;
    NetHostParams serverDescription;
    uint8_t eventInProgress = 0;

private:
    void SetState(NetClientState next);
    NetResult SendHello();
    // The next handshake reply on channel 0, or null when none came (disconnecting once the
    // handshake timed out) or the server disconnected.
    cNetPacket* PopHandshakeReply(uint64_t now);
    bool InProcess() const { return mainConnection.inProcessTarget != nullptr; }
    // Takes the packets of channel 0 in the connected state; false once the connection ended.
    bool HandleControlPacket(cNetPacket* packet, uint64_t now);
    int32_t FindClient(int32_t clientId) const;
    void DestroyClients();
    void DiscardEvents();
    void ReleaseIncoming();

    cNetServer* m_localServer = nullptr;
    cNetEndedPeers m_endedPeers;
};
