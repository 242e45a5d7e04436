/*
 * Runs the client side of a network session on its own worker thread. Connect sends a Hello, and
 * Update then walks the handshake through WaitingForWelcome, WaitingForConnect and Settling to
 * Connected, taking each reply from the reliable channel that ProcessIncoming fills from the main
 * connection after checking the sender. Once connected, it keeps a list of the session's other
 * clients from control packets, pings the server, sends changed local data and turns data packets
 * into messages. Anything the main thread must see is queued as a NetEvent, with peer data copied
 * into a shared eventData buffer, and handed over by TakeEvents under the client's lock. Every
 * ending passes through Disconnecting into Close, which either retries the handshake or queues the
 * final event.
 */
#include "engine/net/client/net_client.h"

#include "engine/core/reflection/attribute.h"
#include "engine/net/message/net_message.h"
#include "engine/net/server/net_server.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_tuning.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cNetClient);

// The attribute is static because the record keeps its address after this call returns.
void cNetClient::DeclareProperties(cClassRecord& record)
{
    static cAttributeInt idealProcessor(kClassAttrIdealProcessor, 4);
    record.Attributes().Insert(&idealProcessor);
}

// Every byte array and list draws on the network memory pool, and the channel set is bound to the
// main connection.
cNetClient::cNetClient()
    : channels(&mainConnection),
      localData(NetMemoryPool()),
      ownKey(NetMemoryPool()),
      challengeKey(NetMemoryPool()),
      clients(NetMemoryPool()),
      events(NetMemoryPool()),
      eventData(NetMemoryPool())
{
    // The worker period is read from tuning once, at construction; later tuning changes leave this
    // client alone.
    updatePeriod = NetTuning().ClientWorkerPeriod;
}

// Detaches from an in-process server first, so it drops its pointer to this client. Then queued
// events are freed, releasing their messages, and so are the peer entries and the channels.
cNetClient::~cNetClient()
{
    if (m_localServer != nullptr)
        m_localServer->ForgetLocalClient(this);
    DiscardEvents();
    DestroyClients();
    ReleaseChannels();
    channels.Clear();
}

// previousState keeps the state before the last change; Close reads it to tell a failed handshake
// from the end of a connected session, because by then state is always Disconnecting.
void cNetClient::SetState(NetClientState next)
{
    previousState = state;
    state = next;
}

// ---- worker steps ----

void cNetClient::Update()
{
    // An Idle client has nothing to run.
    if (state == NetClientState::Idle)
        return;
    uint64_t now = NetNow();
    // A lingering disconnect ends once its deadline passes; Close(false) then queues the outcome
    // or starts a retry.
    if (state == NetClientState::Disconnecting && now >= disconnectDeadline) {
        Close(false);
        return;
    }
    if (state == NetClientState::Connected && reliableChannel != nullptr)
        MovePingDeadlineAfterFlush(ping, *reliableChannel, now, NetTuning().PingIdleTime);
    // A failed channel update counts as a lost link. The switch below then runs on the new
    // Disconnecting state, which has no step of its own.
    if (channels.UpdateAll() != NetResult::OK)
        Disconnect(NetReason(NetDisconnectReason::PingTimeOut), false);
    switch (state) {
    case NetClientState::WaitingForWelcome:
        OnWelcomeState(now);
        break;
    case NetClientState::WaitingForConnect:
        OnConnectState(now);
        break;
    case NetClientState::Settling:
        OnSettleState(now);
        break;
    case NetClientState::Connected:
        OnConnectedState(now);
        break;
    default:
        break;
    }
}

void cNetClient::ProcessIncoming()
{
    uint64_t now = NetNow();
    // An Idle client drops everything it receives.
    if (state == NetClientState::Idle) {
        ReleaseIncoming();
        return;
    }
    if (state == NetClientState::Disconnecting && now >= disconnectDeadline) {
        Close(false);
        ReleaseIncoming();
        return;
    }
    // The receive time moves whenever incoming packets are processed in an active state, even if
    // all of them are dropped; the handshake time-out and the idle ping both measure from it.
    lastReceiveTime = now;
    while (!mainConnection.incoming.IsEmpty()) {
        cNetPacket* packet = mainConnection.incoming.PopFront();
        // In process, the sender must be the in-process address; otherwise there must be a
        // transport, and the sender must match the address given to Connect.
        bool fromServer = InProcess() ? SamePeer(packet->address, InProcessAddress())
                                      : mainConnection.transport != nullptr &&
                                            SamePeer(packet->address, mainConnection.peerAddress);
        if (!fromServer) {
            CountNetDrop(NetDropKind::UnknownSender);
            pool.Release(packet);
            continue;
        }
        // The sender is unchecked (any machine can send with the server's address): a packet
        // that the channels refuse is dropped and counted, never a reason to end the connection.
        NetResult routed = channels.Dispatch(packet);
        if (routed != NetResult::OK)
            CountRefusedPacket(routed);
    }
}

void cNetClient::ReleaseIncoming()
{
    pool.ReleaseQueue(mainConnection.incoming);
}

// ---- handshake ----

NetResult cNetClient::Connect(const cNetAddress& address)
{
    // The address, attempt count and quit flag are set before the first Hello; a retry from Close
    // calls SendHello again with the same address.
    mainConnection.peerAddress = address;
    attemptsRemaining = NetTuning().ConnectAttempts;
    quit = false;
    return SendHello();
}

// An in-process join has no handshake: it takes id 0, gets fresh channels and goes straight to
// Connected. m_localServer lets the destructor detach from that server.
void cNetClient::ConnectLocal(cNetServer* server)
{
    mainConnection.inProcessTarget = server;
    m_localServer = server;
    ownClientId = 0;
    CreateChannels();
    SetState(NetClientState::Connected);
}

// Takes the lock itself, so a caller that does not hold this client's lock can clear the
// in-process target.
void cNetClient::ForgetLocalServer()
{
    cThreadLockGuard guard(lock);
    mainConnection.inProcessTarget = nullptr;
    m_localServer = nullptr;
}

// Each attempt rebuilds the channels and generates a new key of KeySize bytes. The Hello carries a
// u32 identity length, the identity bytes and then the key. The state and receive time are set
// even if Send failed, so the handshake time-out still ends the attempt.
NetResult cNetClient::SendHello()
{
    lastResult = CreateChannels();
    if (lastResult != NetResult::OK)
        return lastResult;
    const cNetTuning& tuning = NetTuning();
    if (!GenerateHandshakeKey(ownKey, tuning.KeySize))
        return lastResult = NetResult::Failed;
    cNetPacket* hello = reliableChannel->NewPacket(static_cast<uint8_t>(NetPacketType::Hello));
    if (hello == nullptr)
        return lastResult = NetResult::InternalError;
    hello->WriteU32(static_cast<uint32_t>(tuning.ProtocolIdentity.size()));
    hello->WriteBytes(tuning.ProtocolIdentity.data(), static_cast<uint32_t>(tuning.ProtocolIdentity.size()));
    hello->WriteBytes(ownKey.GetData(), static_cast<uint32_t>(ownKey.GetLength()));
    lastResult = reliableChannel->Send(hello);
    SetState(NetClientState::WaitingForWelcome);
    lastReceiveTime = NetNow();
    return lastResult;
}

// Returns the next reliable packet for a handshake step, or nullptr. If nothing has come for
// longer than HandshakeTimeout it starts a timed-out disconnect, e.g. with a time-out of 300 and a
// last receive at 1000, any now above 1300 ends the wait. A server Disconnect is consumed here,
// its reason falling back to BadAuthentication. The caller owns any packet returned.
cNetPacket* cNetClient::PopHandshakeReply(uint64_t now)
{
    cNetPacket* packet = reliableChannel->PopReceived();
    if (packet == nullptr) {
        if (now - lastReceiveTime > NetTuning().HandshakeTimeout)
            Disconnect(NetReason(NetDisconnectReason::TimedOut), false);
        return nullptr;
    }
    if (IsPacket(*packet, NetPacketType::Disconnect)) {
        int32_t why = ReadDisconnectReason(*packet, NetReason(NetDisconnectReason::BadAuthentication));
        pool.Release(packet);
        OnServerDisconnect(why);
        return nullptr;
    }
    return packet;
}

void cNetClient::OnWelcomeState(uint64_t now)
{
    cNetPacket* packet = PopHandshakeReply(now);
    if (packet == nullptr)
        return;
    uint32_t keySize = NetTuning().KeySize;
    cByteArray check(NetMemoryPool());
    // A Welcome must be exactly the header plus KeySize bytes. Those bytes become challengeKey,
    // and combining them with ownKey gives `check`, which the Connect packet sends back; any
    // mismatch ends the attempt with BadProtocol.
    bool welcome = IsPacket(*packet, NetPacketType::Welcome) && packet->Size() == keySize + kNetPacketHeaderSize &&
                   ResizeHandshakeKey(challengeKey, keySize) &&
                   packet->ReadBytes(keySize, challengeKey.GetData()) == NetResult::OK &&
                   CombineHandshakeKeys(check, challengeKey, ownKey);
    pool.Release(packet);
    if (!welcome) {
        Disconnect(NetReason(NetDisconnectReason::BadProtocol), false);
        return;
    }
    cNetPacket* connect = reliableChannel->NewPacket(static_cast<uint8_t>(NetPacketType::Connect));
    if (connect == nullptr)
        return;
    connect->WriteBytes(check.GetData(), static_cast<uint32_t>(check.GetLength()));
    // After `check` comes the local data, prefixed with its length. localDataChanged is cleared
    // because the server is now getting the current data.
    WriteClientData(*connect);
    reliableChannel->Send(connect);
    localDataChanged = false;
    SetState(NetClientState::WaitingForConnect);
}

void cNetClient::OnConnectState(uint64_t now)
{
    cNetPacket* packet = PopHandshakeReply(now);
    if (packet == nullptr)
        return;
    bool read = IsPacket(*packet, NetPacketType::Connect);
    uint32_t id = 0;
    uint32_t descriptionSize = 0;
    uint32_t eventCount = 0;
    uint32_t count = 0;
    // Expects a u32 own id, the own address, a u32 description size equal to
    // kNetConnectDescriptionSize, the description, a u32 flag count equal to
    // kNetConnectEventFlagCount, the u8 event flag and a u32 entry count. Each entry then holds a
    // u32 id, an address and its data. The chain stops at the first read that fails.
    read = read && packet->ReadU32(id) == NetResult::OK && packet->ReadAddress(ownAddress) == NetResult::OK &&
           packet->ReadU32(descriptionSize) == NetResult::OK && descriptionSize == kNetConnectDescriptionSize &&
           packet->ReadBytes(sizeof serverDescription, &serverDescription) == NetResult::OK &&
           packet->ReadU32(eventCount) == NetResult::OK && eventCount == kNetConnectEventFlagCount &&
           packet->ReadU8(eventInProgress) == NetResult::OK && packet->ReadU32(count) == NetResult::OK;
    // Marks where this reply's entries begin, so that settling reports only these as joined.
    firstNewEntry = clients.Count();
    for (uint32_t i = 0; read && i < count; ++i) {
        cNetClientInfo* entry = CreateClientInfo();
        uint32_t entryId = 0;
        read = entry != nullptr && packet->ReadU32(entryId) == NetResult::OK &&
               packet->ReadAddress(entry->address) == NetResult::OK &&
               ReadClientData(*entry, *packet) == NetResult::OK;
        if (entry != nullptr)
            entry->clientId = static_cast<int32_t>(entryId);
        if (read)
            read = clients.PushBack(entry);
        // An entry that fails to read or to be appended is freed here. Entries appended before a
        // failure stay in the list until Close destroys the list.
        if (!read)
            delete entry;
    }
    pool.Release(packet);
    if (!read) {
        Disconnect(NetReason(NetDisconnectReason::BadProtocol), false);
        return;
    }
    // The id is stored only after the whole reply has parsed.
    ownClientId = static_cast<int32_t>(id);
    SetState(NetClientState::Settling);
    settleDeadline = now + kNetSettleTime;
}

// Until the settle deadline the other packets stay queued in order; a Ping is answered at once
// and a Disconnect taken wherever it waits, so that a server that pings a quiet new client
// hears from it and one that gives up on it is heard.
void cNetClient::OnSettleState(uint64_t now)
{
    if (now < settleDeadline) {
        // A Disconnect is taken from anywhere in the queue, ahead of the packets before it; its
        // reason falls back to PingTimeOut.
        if (cNetPacket* disconnect = reliableChannel->TakeReceived(NetPacketType::Disconnect)) {
            int32_t why = ReadDisconnectReason(*disconnect, NetReason(NetDisconnectReason::PingTimeOut));
            pool.Release(disconnect);
            OnServerDisconnect(why);
            return;
        }
        while (cNetPacket* ping = reliableChannel->TakeReceived(NetPacketType::Ping)) {
            AnswerPing(*reliableChannel, *ping);
            pool.Release(ping);
        }
        return;
    }
    // The ping state is reset, and with pingReportTime at 0 the first report is queued on the next
    // connected step. attemptsRemaining goes to 0, so a later end never retries.
    SetState(NetClientState::Connected);
    ping = cNetOutstandingPing{};
    pingReportTime = 0;
    attemptsRemaining = 0;
    // The Connected event carries the host's data, taken from the entry with id 0, when the list
    // has one.
    int32_t host = FindClient(0);
    QueueEvent(NetEventKind::Connected, ownClientId, mainConnection.peerAddress, 0, 0,
               host >= 0 ? &clients[host]->data : nullptr);
    // Id 0 is skipped, since the Connected event already carries the host.
    for (int32_t i = firstNewEntry; i < clients.Count(); ++i) {
        if (clients[i]->clientId != 0)
            QueueEvent(NetEventKind::PeerJoined, clients[i]->clientId, clients[i]->address, 0, 0, &clients[i]->data);
    }
}

// ---- connected ----

void cNetClient::OnConnectedState(uint64_t now)
{
    const cNetTuning& tuning = NetTuning();
    // Pings and ping reports run only over a real link; an in-process client does neither.
    if (!InProcess()) {
        // A ping goes out only when none is outstanding and nothing has arrived for PingIdleTime.
        // Moving the receive time makes the next idle stretch start now.
        if (ping.deadline == 0 && now - lastReceiveTime > tuning.PingIdleTime) {
            lastReceiveTime = now;
            SendPing(*reliableChannel, now, ping);
        }
        // The report carries client id 0 and the main connection's round trip, once per
        // PingReportPeriod.
        if (now >= pingReportTime) {
            pingReportTime = now + tuning.PingReportPeriod;
            QueueEvent(NetEventKind::Ping, 0, cNetAddress{}, 0, static_cast<int32_t>(mainConnection.roundTrip), nullptr);
        }
    }
    // Several SetLocalData calls between two steps go out as one packet with the latest data.
    if (localDataChanged) {
        cNetPacket* changed = reliableChannel->NewPacket(static_cast<uint8_t>(NetPacketType::Client_DataChanged));
        if (changed != nullptr) {
            WriteClientData(*changed);
            reliableChannel->Send(changed);
        }
        localDataChanged = false;
    }
    // Stops when a packet ends the session or a data packet leaves the client no longer Connected;
    // packets after that one stay queued.
    while (cNetPacket* packet = reliableChannel->PopReceived()) {
        if (!HandleControlPacket(packet, now))
            return;
    }
    // An outstanding ping past its deadline ends the connection.
    if (ping.deadline != 0 && now > ping.deadline)
        Disconnect(NetReason(NetDisconnectReason::PingTimeOut), false);
}

// A control packet that does not parse, or names a client the list lacks, is dropped and
// counted: anyone can send one with the server's address. So is a Pong that answers no Ping of
// this client: the server's answer to a Ping forged with this client's address.
bool cNetClient::HandleControlPacket(cNetPacket* packet, uint64_t now)
{
    bool parsed = true;
    bool late = false;      // a Pong that came too late: the link is lost
    switch (static_cast<NetPacketType>(packet->Type())) {
    case NetPacketType::Server_StatusChanged:
        // The status packet must hold exactly one byte after the header.
        parsed = packet->Size() == kNetPacketHeaderSize + 1 && packet->ReadU8(eventInProgress) == NetResult::OK;
        if (parsed)
            QueueEvent(NetEventKind::ServerStatusChanged, ownClientId, cNetAddress{}, 0, 0, nullptr);
        break;
    case NetPacketType::Client_Connected: {
        cNetClientInfo* entry = CreateClientInfo();
        uint32_t id = 0;
        parsed = entry != nullptr && packet->ReadU32(id) == NetResult::OK &&
                 packet->ReadAddress(entry->address) == NetResult::OK &&
                 ReadClientData(*entry, *packet) == NetResult::OK && clients.PushBack(entry);
        if (parsed) {
            entry->clientId = static_cast<int32_t>(id);
            OnClientAdded(*entry);
            QueueEvent(NetEventKind::PeerJoined, entry->clientId, entry->address, 0, 0, &entry->data);
        } else {
            delete entry;
        }
        break;
    }
    case NetPacketType::Client_DataChanged: {
        uint32_t id = 0;
        // An unreadable id or an id the list lacks gives -1, and the packet is counted as
        // malformed.
        int32_t at = packet->ReadU32(id) == NetResult::OK ? FindClient(static_cast<int32_t>(id)) : -1;
        parsed = at >= 0 && ReadClientData(*clients[at], *packet) == NetResult::OK;
        if (parsed)
            QueueEvent(NetEventKind::PeerDataChanged, clients[at]->clientId, clients[at]->address, 0, 0,
                       &clients[at]->data);
        break;
    }
    case NetPacketType::Client_Lost: {
        uint32_t id = 0;
        uint32_t why = 0;
        int32_t at = packet->ReadU32(id) == NetResult::OK && packet->ReadU32(why) == NetResult::OK
                         ? FindClient(static_cast<int32_t>(id))
                         : -1;
        parsed = at >= 0;
        if (parsed) {
            cNetClientInfo* entry = clients[at];
            // What the member sent before the host dropped it may still be on its way.
            m_endedPeers.Remember(entry->address, now);
            OnClientRemoved(*entry);
            // The entry leaves the list before the event is queued and is deleted after it, since
            // QueueEvent copies the address out of it.
            clients.RemoveAt(at);
            QueueEvent(NetEventKind::PeerLeft, static_cast<int32_t>(id), entry->address, static_cast<int32_t>(why), 0,
                       nullptr);
            delete entry;
        }
        break;
    }
    case NetPacketType::Disconnect: {
        // The packet is released here and false is returned, skipping the shared release at the
        // end.
        int32_t why = ReadDisconnectReason(*packet, NetReason(NetDisconnectReason::PingTimeOut));
        pool.Release(packet);
        OnServerDisconnect(why);
        return false;
    }
    case NetPacketType::Ping:
        AnswerPing(*reliableChannel, *packet);
        break;
    case NetPacketType::Pong: {
        // HandshakeTimeout is the window for the answer. An in-time or late Pong clears the
        // outstanding ping, and a late one then ends the link below, after the packet is released.
        // Any other result is simply dropped.
        NetPongCheck pong = CheckPong(*packet, now, NetTuning().HandshakeTimeout, ping);
        late = pong == NetPongCheck::Late;
        if (pong == NetPongCheck::InTime || late)
            ping.deadline = 0;
        break;
    }
    case NetPacketType::PingTimes: {
        uint32_t count = 0;
        // The count is checked against the bytes left before the loop, 8 per id and round-trip
        // pair, so the unchecked reads inside stay within the packet; a count of 3 needs at least
        // 24 bytes.
        parsed = packet->ReadU32(count) == NetResult::OK && packet->Remaining() / 8 >= count;
        for (uint32_t i = 0; parsed && i < count; ++i) {
            uint32_t id = 0;
            uint32_t roundTrip = 0;
            packet->ReadU32(id);
            packet->ReadU32(roundTrip);
            QueueEvent(NetEventKind::Ping, static_cast<int32_t>(id), cNetAddress{}, 0, static_cast<int32_t>(roundTrip),
                       nullptr);
        }
        break;
    }
    default:
        // OnDataPacket releases the packet itself; the return value says whether the session is
        // still Connected.
        OnDataPacket(packet);
        return state == NetClientState::Connected;
    }
    pool.Release(packet);
    if (!parsed)
        CountNetDrop(NetDropKind::Malformed);
    if (!late)
        return true;
    Disconnect(NetReason(NetDisconnectReason::PingTimeOut), false);
    return false;
}

NetResult cNetClient::OnDataPacket(cNetPacket* packet)
{
    cNetMessage* message = nullptr;
    // The packet is released whether or not decoding succeeded.
    NetResult decoded = cNetMessage::Deserialize(*packet, message);
    pool.Release(packet);
    if (decoded != NetResult::OK) {
        CountNetDrop(NetDropKind::Malformed);
        return decoded;
    }
    DeliverReceived(message);
    return NetResult::OK;
}

void cNetClient::DeliverReceived(cNetMessage* message)
{
    // A message that delivers on the worker is dispatched here and its reference dropped. Any
    // other rides a Message event, and whoever takes the event owns its reference.
    if (message->DeliversOnWorker()) {
        message->Dispatch();
        message->Release();
        return;
    }
    QueueEvent(NetEventKind::Message, ownClientId, cNetAddress{}, 0, 0, nullptr, message);
}

// ---- ending ----

NetResult cNetClient::Disconnect(int32_t why, bool immediate)
{
    // An Idle client is already ended.
    if (state == NetClientState::Idle)
        return lastResult = NetResult::OK;
    // quit records whether the reason is Quit, so that Close reports Disconnected instead of
    // ConnectionFailed and does not retry.
    quit = why == NetReason(NetDisconnectReason::Quit);
    // While already lingering, a non-immediate call just reports InProgress, and an immediate one
    // closes at once.
    if (state == NetClientState::Disconnecting) {
        if (!immediate)
            return lastResult = NetResult::InProgress;
        Close(true);
        return lastResult = NetResult::OK;
    }
    // An immediate end closes silently: no packet is sent, no event is queued and no retry
    // follows.
    if (immediate) {
        reason = why;
        SetState(NetClientState::Disconnecting);
        Close(true);
        return lastResult = NetResult::OK;
    }
    channels.DropQueuedAll();
    if (reliableChannel != nullptr) {
        if (cNetPacket* packet = reliableChannel->NewPacket(static_cast<uint8_t>(NetPacketType::Disconnect))) {
            packet->WriteU32(static_cast<uint32_t>(why));
            reliableChannel->Send(packet);
        }
    }
    const cNetTuning& tuning = NetTuning();
    // The client lingers for ClientDisconnectLinger, plus ReconnectDelay when a handshake is
    // failing and another attempt remains; a linger of 100 and a delay of 500 make Close retry
    // after 600.
    disconnectDeadline = NetNow() + tuning.ClientDisconnectLinger;
    if (state != NetClientState::Connected && attemptsRemaining > 1)
        disconnectDeadline += tuning.ReconnectDelay;
    reason = why;
    SetState(NetClientState::Disconnecting);
    return lastResult = NetResult::InProgress;
}

// The server has already ended the session, so no Disconnect is sent. Pending events are
// discarded. A deadline of 0 lets the next Update close at once, unless a retry is due, in which
// case it waits the delay plus the linger. Returns Failed only when Idle.
NetResult cNetClient::OnServerDisconnect(int32_t why)
{
    if (state == NetClientState::Idle)
        return NetResult::Failed;
    if (state == NetClientState::Disconnecting)
        return NetResult::OK;
    const cNetTuning& tuning = NetTuning();
    disconnectDeadline = state != NetClientState::Connected && attemptsRemaining > 1
                             ? NetNow() + tuning.ReconnectDelay + tuning.ClientDisconnectLinger
                             : 0;
    reason = why;
    channels.DropQueuedAll();
    DiscardEvents();
    SetState(NetClientState::Disconnecting);
    return NetResult::OK;
}

void cNetClient::Close(bool silent)
{
    // A silent close skips the event and any retry; destroying the list still remembers the peers.
    if (silent) {
        state = NetClientState::Idle;
        ReleaseChannels();
        channels.Clear();
        DestroyClients();
        return;
    }
    // Only a handshake that was not quit retries, and only while more than one attempt remains.
    // With ConnectAttempts 3, the count goes 3, 2, 1, giving two retries before ConnectionFailed.
    bool retry = !quit && previousState != NetClientState::Connected && attemptsRemaining > 1;
    if (!retry) {
        // Quit or a connected session reports Disconnected; a handshake that has run out of
        // attempts reports ConnectionFailed.
        NetEventKind kind = quit || previousState == NetClientState::Connected ? NetEventKind::Disconnected
                                                                                : NetEventKind::ConnectionFailed;
        QueueEvent(kind, ownClientId, cNetAddress{}, reason, 0, nullptr);
        quit = false;
    }
    SetState(NetClientState::Idle);
    ReleaseChannels();
    channels.Clear();
    DestroyClients();
    if (retry) {
        --attemptsRemaining;
        // SendHello rebuilds the channels and returns the client to WaitingForWelcome.
        SendHello();
    } else {
        attemptsRemaining = 0;
    }
}

// ---- channels, data and events ----

NetResult cNetClient::CreateChannels()
{
    // The old channels go before the new one is added as channel 0, the reliable channel. If the
    // add fails, the channel is deleted here and reliableChannel stays null.
    ReleaseChannels();
    channels.Clear();
    auto* channel = new cNetReliableChannel();
    if (channel == nullptr)
        return NetResult::InternalError;
    NetResult added = channels.AddChannel(0, channel);
    if (added != NetResult::OK) {
        delete channel;
        return added;
    }
    reliableChannel = channel;
    return NetResult::OK;
}

// Only forgets the pointer; each caller then calls channels.Clear() itself.
void cNetClient::ReleaseChannels()
{
    reliableChannel = nullptr;
}

NetResult cNetClient::WriteTarget(cNetPacket& packet, cNetChannel&, int32_t target)
{
    return packet.WriteU32(static_cast<uint32_t>(target));
}

// Sends only while Connected; an unknown channel id gives BadID.
NetResult cNetClient::SendData(int32_t target, uint32_t length, const uint8_t* bytes, bool groupable, uint8_t channelId)
{
    if (state != NetClientState::Connected)
        return lastResult = NetResult::Failed;
    cNetChannel* channel = channels.FindChannel(channelId);
    if (channel == nullptr)
        return lastResult = NetResult::BadID;
    cNetPacket* packet = channel->NewPacket(static_cast<uint8_t>(NetPacketType::Data));
    if (packet == nullptr)
        return lastResult = NetResult::InternalError;
    if (!groupable) {
        packet->bytes[0] = static_cast<uint8_t>(kNetPacketHeaderSize - 2);
        packet->bytes[1] = 0;
    }
    // Only channels that carry targets get the u32 target in front of the payload.
    if (channel->carriesTargets)
        WriteTarget(*packet, *channel, target);
    packet->WriteBytes(bytes, length);
    return lastResult = channel->Send(packet);
}

// Returns true when it refuses (null bytes with a nonzero length) and false once the data is
// stored; null with length 0 stores empty data. The next connected step sends the new data.
bool cNetClient::SetLocalData(const uint8_t* bytes, uint32_t length)
{
    if (bytes == nullptr && length != 0)
        return true;
    cThreadLockGuard guard(lock);
    AssignBytes(localData, bytes, length);
    localDataChanged = true;
    return false;
}

NetResult cNetClient::WriteClientData(cNetPacket& packet)
{
    packet.WriteU32(static_cast<uint32_t>(localData.GetLength()));
    return packet.WriteBytes(localData.GetData(), static_cast<uint32_t>(localData.GetLength()));
}

NetResult cNetClient::ReadClientData(cNetClientInfo& entry, cNetPacket& packet)
{
    uint32_t length = 0;
    NetResult read = packet.ReadU32(length);
    if (read != NetResult::OK)
        return read;
    // A length longer than the rest of the packet fails with Packet_Read_NoData and copies
    // nothing.
    if (length > packet.Remaining())
        return NetResult::Packet_Read_NoData;
    AssignBytes(entry.data, packet.bytes.GetData() + packet.readPosition, length);
    return packet.Skip(length);
}

cNetClientInfo* cNetClient::CreateClientInfo()
{
    return new cNetClientInfo();
}

// A linear search by client id; -1 when no entry matches.
int32_t cNetClient::FindClient(int32_t clientId) const
{
    for (int32_t i = 0; i < clients.Count(); ++i) {
        if (clients[i]->clientId == clientId)
            return i;
    }
    return -1;
}

// The session's other machines may still send to this one, a Hello when it is to host the
// session next among them: they are remembered as a lately ended session's peers.
void cNetClient::DestroyClients()
{
    const uint64_t now = NetNow();
    for (cNetClientInfo* entry : clients) {
        m_endedPeers.Remember(entry->address, now);
        delete entry;
    }
    clients.SetCount(0);
}

// Matches current entries first, then peers of an ended session that m_endedPeers still holds at
// this time.
bool cNetClient::IsSessionPeer(const cNetAddress& address) const
{
    for (const cNetClientInfo* entry : clients) {
        if (SamePeer(entry->address, address))
            return true;
    }
    return m_endedPeers.Holds(address, NetNow());
}

void cNetClient::QueueEvent(NetEventKind kind, int32_t clientId, const cNetAddress& address, int32_t why, int32_t ping,
                            const cByteArray* data, cNetMessage* message)
{
    NetEvent event;
    event.kind = kind;
    event.clientId = clientId;
    event.address = address;
    event.reason = why;
    event.ping = ping;
    event.message = message;
    // Data is appended to eventData and the event keeps its offset and length; if the buffer
    // cannot grow, the event goes out without data.
    if (data != nullptr && data->GetLength() != 0) {
        size_t at = eventData.GetLength();
        if (eventData.Resize(at + data->GetLength())) {
            std::memcpy(eventData.GetData() + at, data->GetData(), data->GetLength());
            event.dataOffset = static_cast<uint32_t>(at);
            event.dataLength = static_cast<uint32_t>(data->GetLength());
        }
    }
    // When the event ring is full the event is lost, and its message reference is released here.
    if (!events.PushBack(event) && message != nullptr)
        message->Release();
}

void cNetClient::DiscardEvents()
{
    while (!events.IsEmpty()) {
        NetEvent event = events.PopFront();
        if (event.message != nullptr)
            event.message->Release();
    }
    eventData.Resize(0);
}

// Events that do not fit in `taken` are lost, and their messages released. The data buffer is
// copied whole so the events' offsets stay valid in `data`, and then it is emptied. The test
// support's Collect calls this under the client's lock.
void cNetClient::TakeEvents(cNetEventRing& taken, cByteArray& data)
{
    while (!events.IsEmpty()) {
        NetEvent event = events.PopFront();
        if (!taken.PushBack(event) && event.message != nullptr)
            event.message->Release();
    }
    AssignBytes(data, eventData.GetData(), static_cast<uint32_t>(eventData.GetLength()));
    eventData.Resize(0);
}
