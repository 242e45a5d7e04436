/*
 * Keeps the server's side of one client: its connection, its channel set with the reliable channel
 * 0, the handshake keys and a ring of Data packets waiting to be relayed. Update runs once per
 * step. It flushes the connection, advances the channels, then by state handles one handshake
 * packet (Hello, then Connect) or, once connected, the control packets of channel 0. Any state
 * past New needs reliableChannel, which Init sets and Reset clears. Disconnect sends the reason on
 * channel 0 and starts a linger that Expire can cut short. Reset and Forget return held packets to
 * the pool, and Forget also stops every resend.
 */
#include "engine/net/server/net_server_client.h"

#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_tuning.h"

#include <cstring>

// Members are built in declaration order, and channels is built on connection, so connection must
// stay declared before channels.
cNetServerClient::cNetServerClient(int32_t id, cNetPacketPool* pool)
    : clientId(id),
      connection(pool),
      channels(&connection),
      serverKey(NetMemoryPool()),
      clientKey(NetMemoryPool()),
      authKey(NetMemoryPool()),
      clientData(NetMemoryPool()),
      incomingData(NetMemoryPool())
{
}

cNetServerClient::~cNetServerClient()
{
    ReleaseQueuedData();
    channels.Clear();
}

NetResult cNetServerClient::Init()
{
    // The key is made before any channel, so a failed key leaves no channel and result becomes
    // Failed.
    if (!GenerateHandshakeKey(serverKey, NetTuning().KeySize))
        return result = NetResult::Failed;
    channels.Clear();
    auto* channel = new cNetReliableChannel();
    if (channel == nullptr || channels.AddChannel(0, channel) != NetResult::OK) {
        // A refused channel is deleted here and reliableChannel stays null, so NewControlPacket
        // then returns null.
        delete channel;
        reliableChannel = nullptr;
        return result = NetResult::InternalError;
    }
    reliableChannel = channel;
    lastReceiveTime = NetNow();
    // The receive clock and the intake budget both count from the same Init time.
    reliableIntake.Start(lastReceiveTime);
    return result = NetResult::OK;
}

void cNetServerClient::Reset()
{
    channels.Clear();
    // Reset turns the channels back on after Forget turned them off, so a reused record takes
    // packets again.
    channels.enabled = true;
    reliableChannel = nullptr;
    state = NetRecordState::New;
    previousState = NetRecordState::New;
    reason = 0;
    lingerDeadline = 0;
    ping = cNetOutstandingPing{};
    dataChanged = false;
    // With no attempt stored, IsOtherAttempt is true for the next Hello of any attempt.
    attemptHello.reset();
    ReleaseQueuedData();
}

void cNetServerClient::Forget()
{
    channels.enabled = false;
    // Nothing more goes to the address, not even a resend of what is in flight: a machine that
    // connects from it later would take the old connection's packets for its own.
    for (cNetChannel* channel : channels.channels)
        channel->Reset();
    // Packets still held by the connection go back to the pool.
    connection.ReleasePending();
    ReleaseQueuedData();
}

void cNetServerClient::StartHandshake(const cNetPacket& hello)
{
    state = NetRecordState::WaitingForHello;
    handshakeDeadline = NetNow() + NetTuning().HandshakeTimeout;
    // A resent Hello has the same bytes and so the same checksum, while a new attempt's key
    // changes it.
    attemptHello = hello.Checksum();
}

bool cNetServerClient::IsOtherAttempt(const cNetPacket& hello) const
{
    return !attemptHello.has_value() || *attemptHello != hello.Checksum();
}

// The dispatch's result is the caller's, not the record's step result: a packet the channels
// refuse says nothing of the connection.
NetResult cNetServerClient::Receive(cNetPacket* packet)
{
    // This runs before the state filter, so even a dropped packet counts as activity for the
    // idle-ping timer.
    lastReceiveTime = NetNow();
    if (state != NetRecordState::Connected && packet->Channel() != 0) {
        // The refused packet goes back to the pool here, so the caller must not touch it after the
        // call.
        connection.pool->Release(packet);
        return NetResult::OK;
    }
    return channels.Dispatch(packet);
}

void cNetServerClient::QueueData(cNetPacket* packet)
{
    // When the ring is full, the packet is returned to the pool and lost without a count.
    if (!incomingData.PushBack(packet))
        connection.pool->Release(packet);
}

void cNetServerClient::ReleaseQueuedData()
{
    connection.pool->ReleaseQueue(incomingData);
}

cNetPacket* cNetServerClient::NewControlPacket(NetPacketType type)
{
    return reliableChannel != nullptr ? reliableChannel->NewPacket(static_cast<uint8_t>(type)) : nullptr;
}

NetResult cNetServerClient::SendControl(cNetPacket* packet)
{
    if (packet == nullptr)
        return NetResult::InternalError;
    return reliableChannel->Send(packet);
}

NetResult cNetServerClient::Disconnect(int32_t why, bool force)
{
    // Unless forced, a repeated call neither resends the Disconnect nor restarts the linger.
    if (state == NetRecordState::Disconnecting && !force)
        return result = NetResult::OK;
    channels.DropQueuedAll();
    if (cNetPacket* packet = NewControlPacket(NetPacketType::Disconnect)) {
        packet->WriteU32(static_cast<uint32_t>(why));
        SendControl(packet);
    }
    reason = why;
    // For example, with a linger of 100 and now at 5000, the record lingers until 5100.
    lingerDeadline = NetNow() + NetTuning().ServerDisconnectLinger;
    state = NetRecordState::Disconnecting;
    ReleaseQueuedData();
    return result = NetResult::OK;
}

NetResult cNetServerClient::Expire()
{
    if (state != NetRecordState::Disconnecting)
        return NetResult::Failed;
    // The linger ends at the owner's next check of lingerDeadline.
    lingerDeadline = NetNow();
    return NetResult::OK;
}

NetResult cNetServerClient::Update()
{
    // Packets queued in the last step leave before anything this step adds.
    connection.Flush();
    if (state == NetRecordState::Disconnecting) {
        // The Disconnect goes out in this step: an expired linger deletes the record before
        // the next flush.
        channels.UpdateAll();
        connection.Flush();
        return result = NetResult::OK;
    }
    if (state == NetRecordState::New)
        return result = NetResult::OK;
    uint64_t now = NetNow();
    // This comes after the opening flush and before the channels update, so a Ping's deadline
    // counts from when it actually left.
    MovePingDeadlineAfterFlush(ping, *reliableChannel, now, NetTuning().PingIdleTime);
    // The failure of any channel update is reported as the client going silent (PingTimeOut).
    if (channels.UpdateAll() != NetResult::OK)
        return Disconnect(NetReason(NetDisconnectReason::PingTimeOut), false);
    if (state == NetRecordState::Connected) {
        OnConnectedPackets(now);
        return result;
    }
    // During the handshake, each step handles at most one channel-0 packet.
    cNetPacket* packet = reliableChannel->PopReceived();
    if (packet == nullptr) {
        // The deadline is judged only when nothing waits, so a stream of dropped packets never
        // keeps a half-open handshake alive.
        if (now > handshakeDeadline)
            Disconnect(NetReason(NetDisconnectReason::TimedOut), false);
        return result;
    }
    if (IsPacket(*packet, NetPacketType::Disconnect)) {
        // A Disconnect with an unreadable reason falls back to PingTimeOut.
        int32_t why = ReadDisconnectReason(*packet, NetReason(NetDisconnectReason::PingTimeOut));
        connection.pool->Release(packet);
        return Disconnect(why, false);
    }
    if (state == NetRecordState::WaitingForHello)
        OnHello(packet);
    else
        OnConnect(packet);
    return result;
}

void cNetServerClient::OnHello(cNetPacket* packet)
{
    const cNetTuning& tuning = NetTuning();
    if (!IsPacket(*packet, NetPacketType::Hello)) {
        connection.pool->Release(packet);
        Disconnect(NetReason(NetDisconnectReason::BadProtocol), false);
        return;
    }
    uint32_t identityLength = 0;
    const uint32_t expected = static_cast<uint32_t>(tuning.ProtocolIdentity.size());
    // The identity is compared in place before being skipped. For example, a one-byte identity
    // against an empty ProtocolIdentity fails the length test and gets IncompatibleVersion.
    bool identical = packet->ReadU32(identityLength) == NetResult::OK && identityLength == expected &&
                     packet->Remaining() >= expected &&
                     (expected == 0 || std::memcmp(packet->bytes.GetData() + packet->readPosition,
                                                   tuning.ProtocolIdentity.data(), expected) == 0);
    int32_t refusal = -1;
    if (!identical)
        refusal = NetReason(NetDisconnectReason::IncompatibleVersion);
    else if (packet->Skip(expected) != NetResult::OK || packet->Remaining() != tuning.KeySize ||
             !ResizeHandshakeKey(clientKey, tuning.KeySize) ||
             packet->ReadBytes(tuning.KeySize, clientKey.GetData()) != NetResult::OK)
        refusal = NetReason(NetDisconnectReason::BadAuthentication);
    connection.pool->Release(packet);
    // A refusal of -1 means nothing was refused; a failed key combination is still sent as
    // BadAuthentication.
    if (refusal >= 0 || !CombineHandshakeKeys(authKey, serverKey, clientKey)) {
        Disconnect(refusal >= 0 ? refusal : NetReason(NetDisconnectReason::BadAuthentication), false);
        return;
    }
    cNetPacket* welcome = NewControlPacket(NetPacketType::Welcome);
    // With no channel there is no Welcome; the state stays WaitingForHello until the deadline
    // refuses it.
    if (welcome == nullptr)
        return;
    welcome->WriteBytes(authKey.GetData(), static_cast<uint32_t>(authKey.GetLength()));
    SendControl(welcome);
    state = NetRecordState::WaitingForConnect;
    // The Connect gets a whole new HandshakeTimeout that counts from the Welcome.
    handshakeDeadline = NetNow() + tuning.HandshakeTimeout;
}

void cNetServerClient::OnConnect(cNetPacket* packet)
{
    const uint32_t keySize = NetTuning().KeySize;
    cByteArray response(NetMemoryPool());
    cByteArray check(NetMemoryPool());
    // A Connect carries KeySize response bytes, then the client data blob; a missing or truncated
    // blob is BadProtocol.
    bool read = IsPacket(*packet, NetPacketType::Connect) && packet->Remaining() >= keySize &&
                ResizeHandshakeKey(response, keySize) &&
                packet->ReadBytes(keySize, response.GetData()) == NetResult::OK &&
                ReadClientDataBlob(*packet, clientData) == NetResult::OK;
    connection.pool->Release(packet);
    if (!read) {
        Disconnect(NetReason(NetDisconnectReason::BadProtocol), false);
        return;
    }
    // The response must equal authKey combined with clientKey, so echoing the client's own key
    // back fails.
    if (!CombineHandshakeKeys(check, authKey, clientKey) || !ByteArrayEquals(check, response)) {
        Disconnect(NetReason(NetDisconnectReason::BadAuthentication), false);
        return;
    }
    state = NetRecordState::Connected;
}

void cNetServerClient::OnConnectedPackets(uint64_t now)
{
    const cNetTuning& tuning = NetTuning();
    // Only a remote client with no Ping already out is pinged, after PingIdleTime of silence.
    // Resetting lastReceiveTime keeps the next Ping from coming at once.
    if (!IsInProcess() && ping.deadline == 0 && now - lastReceiveTime > tuning.PingIdleTime) {
        lastReceiveTime = now;
        SendPing(*reliableChannel, now, ping);
    }
    // The loop stops once a packet has led to a Disconnect.
    while (state != NetRecordState::Disconnecting) {
        cNetPacket* packet = reliableChannel->PopReceived();
        if (packet == nullptr)
            break;
        int32_t fault = -1;
        bool stop = false;
        switch (static_cast<NetPacketType>(packet->Type())) {
        case NetPacketType::Ping:
            AnswerPing(*reliableChannel, *packet);
            break;
        case NetPacketType::Pong: {
            // An answer that comes in time or late clears the deadline and ends the loop, leaving
            // later packets for the next step; a late answer also drops the client.
            NetPongCheck pong = CheckPong(*packet, now, tuning.HandshakeTimeout, ping);
            if (pong == NetPongCheck::Late)
                fault = NetReason(NetDisconnectReason::PingTimeOut);
            if (pong == NetPongCheck::InTime || pong == NetPongCheck::Late) {
                ping.deadline = 0;
                stop = true;
            }
            break;
        }
        case NetPacketType::Disconnect:
            fault = ReadDisconnectReason(*packet, NetReason(NetDisconnectReason::PingTimeOut));
            break;
        case NetPacketType::Client_DataChanged:
            if (ReadClientDataBlob(*packet, clientData) == NetResult::OK)
                dataChanged = true;
            else
                CountNetDrop(NetDropKind::Malformed);
            break;
        default:
            QueueData(packet);
            // The continue skips the release below, because the ring now holds the packet.
            continue;
        }
        connection.pool->Release(packet);
        if (fault >= 0)
            Disconnect(fault, false);
        if (stop)
            break;
    }
    // The deadline is judged only after queued Pongs are read, so a Pong that arrived during a
    // stalled step still counts.
    if (state == NetRecordState::Connected && ping.deadline != 0 && now > ping.deadline)
        Disconnect(NetReason(NetDisconnectReason::PingTimeOut), false);
}

