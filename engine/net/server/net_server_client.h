#pragma once
// The server's record of one client: its connection and channels, the server side of the
// handshake and, once connected, pings, data changes and the Data packets waiting to be
// relayed. Runs under the server's interface lock.
//
// States: 0 new, 1 disconnecting (until the linger deadline), 2 waiting for Hello, 3 waiting for
// Connect, 4 connected. `previousState` is what the server last announced: 4 once the others
// were told of the client, 1 once they were told it left.

#include "engine/core/io/byte_array.h"
#include "engine/net/handshake/net_handshake.h"
#include "engine/net/server/net_byte_budget.h"
#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_connection.h"
#include "engine/net/transport/net_pool_object.h"

#include <cstdint>
#include <optional>

class cNetChannel;
class cNetTransport;

// What a remote client may make the server hold (net_server.h): of its Data packets on reliable
// channels the server takes kNetReliableIntakeRate bytes a second, beyond a first
// kNetReliableIntakeBurst, and of its relayed copies the receivers' channels hold at most
// kNetRelayHeldLimit bytes. A client past either is dropped.
inline constexpr uint32_t kNetReliableIntakeRate = 32 * 1024;
inline constexpr uint32_t kNetReliableIntakeBurst = 64 * 1024;
inline constexpr uint32_t kNetRelayHeldLimit = 64 * 1024;

enum class NetRecordState : int32_t {
    New = 0,
    Disconnecting = 1,
    WaitingForHello = 2,
    WaitingForConnect = 3,
    Connected = 4,
};

class cNetServerClient : public cNetPoolObject {
public:
    cNetServerClient(int32_t clientId, cNetPacketPool* pool);
    virtual ~cNetServerClient();
    cNetServerClient(const cNetServerClient&) = delete;
    cNetServerClient& operator=(const cNetServerClient&) = delete;

    // A new SERVER key and the reliable channel 0.
    virtual NetResult Init();
    virtual NetResult Update();
    // Routes a packet from the client into the channels; before the client is connected only
    // channel 0, which carries the handshake, takes packets and the others are dropped.
    virtual NetResult Receive(cNetPacket* packet);
    // Sends Disconnect with the reason and lingers; a record already disconnecting only when
    // forced.
    virtual NetResult Disconnect(int32_t reason, bool force);
    // Ends the linger now; Failed unless disconnecting.
    virtual NetResult Expire();
    virtual void QueueData(cNetPacket* packet);
    // Channels destroyed, states, reason, deadlines and data-changed flag cleared.
    virtual void Reset();
    // Later packets are rejected and the packets still held are dropped.
    virtual void Forget();

    // Waiting for Hello with the Hello queued: the handshake's deadline runs from now, and the
    // Hello is the attempt's that the record answers.
    void StartHandshake(const cNetPacket& hello);
    // Between Hello and Connect.
    bool InHandshake() const
    {
        return state == NetRecordState::WaitingForHello || state == NetRecordState::WaitingForConnect;
    }
    // Whether a Hello belongs to another connection attempt than the one the record answers (true
    // before any). Every attempt of a client starts its channel at sequence 1 and sends a new key,
    // so the attempt's own Hello comes again only as a resend, whose bytes are the same.
    bool IsOtherAttempt(const cNetPacket& hello) const;
    // The host's own client, joined in-process (whether or not it is still there).
    bool IsInProcess() const { return inProcess; }
    // A packet with its header on channel 0, null without channel.
    cNetPacket* NewControlPacket(NetPacketType type);
    NetResult SendControl(cNetPacket* packet);
    void ReleaseQueuedData();

    int32_t clientId;
    cNetConnection connection;
    cNetChannelSet channels;
    NetRecordState state = NetRecordState::New;
    NetRecordState previousState = NetRecordState::New;
    int32_t reason = 0;
    uint64_t lingerDeadline = 0;
    uint64_t lastReceiveTime = 0;
    cNetOutstandingPing ping;
    // The handshake's next step is due by then: set by the Hello, moved on by the Welcome; no
    // other packet moves it.
    uint64_t handshakeDeadline = 0;
    // The checksum of the Hello that started the handshake, until the record is reset.
    std::optional<uint32_t> attemptHello;
    bool inProcess = false;
    cNetChannel* reliableChannel = nullptr;
    NetResult result = NetResult::OK;
    cByteArray serverKey;
    cByteArray clientKey;
    cByteArray authKey;
    cByteArray clientData;          // the blob as received, length prefix included
    bool dataChanged = false;
    cNetPacketRing incomingData;
    // What the server may still take of the client's Data on reliable channels.
    cNetByteBudget reliableIntake{kNetReliableIntakeRate, kNetReliableIntakeBurst};

private:
    void OnHello(cNetPacket* packet);
    void OnConnect(cNetPacket* packet);
    // The connected state's packets of channel 0.
    void OnConnectedPackets(uint64_t now);
};
