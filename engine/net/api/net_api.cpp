/*
 * Main-thread front of the networking library. It owns at most one session at a time: a host
 * (server thread, in-process client, receive worker), a client (client thread and worker), or a
 * browse (finder thread with one worker per broadcast transport). Host and Connect open the
 * transport and start the threads. A scheduled Update then pulls events from the client under its
 * lock, flushes deferred sends, keeps a peer list sorted by client id and posts each change as a
 * message of this class. A stop is either immediate or polite, with the polite one finished by
 * StopStep one thread per Update. Each public call records its result through Store.
 */
#include "engine/net/api/net_api.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/net/finder/net_server_finder.h"
#include "engine/net/interface/net_socket_connection.h"
#include "engine/net/interface/net_threads.h"
#include "engine/net/message/net_message.h"
#include "engine/net/server/net_server.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_transport.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cNetAPI);

namespace {

constexpr uint32_t kSchedulerGroup = 8;
constexpr int32_t kHostUpdateSlot = 17;
// The browse poll is scheduled with this period, while the session Update uses 1.
constexpr int32_t kBrowseStep = 30;
constexpr int32_t kToEveryoneElse = -2;

// GetReasonName indexes this array by reason code, so the names must stay in the order of the
// codes.
const char* const kReasonNames[] = {
    "Quit", "IncompatibleVersion", "RejectedByAddressFilter", "PingTimeOut", "BadProtocol",
    "TimedOut", "BadAuthentication", "AccountBanned", "Server_TooManyClients", "Server_EventInProgress",
    "Server_Shutdown", "Server_Kicked", "Server_Unavailable", "Content_Unavailable",
};
constexpr int32_t kReasonCount = static_cast<int32_t>(sizeof kReasonNames / sizeof kReasonNames[0]);

// StopStep polls this flag to wait for a thread to end before releasing it.
bool Running(const cThread* thread)
{
    return (thread->Flags() & kThreadRunning) != 0;
}

}  // namespace

void cNetAPI::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("DefaultPort", &cNetAPI::DefaultPort);
}

// The instance is reachable through s_instance from construction. A failure to start networking
// shows only in LastResult.
cNetAPI::cNetAPI()
    : m_localData(NetMemoryPool()),
      m_eventData(NetMemoryPool()),
      m_deferred(NetMemoryPool()),
      m_deferredData(NetMemoryPool()),
      m_browseTransports(NetMemoryPool()),
      m_browseWorkers(NetMemoryPool())
{
    s_instance = this;
    LastResult = StartNetworking() == 0 ? NetResult::OK : NetResult::Failed;
    m_deferredData.Reserve(kDeferredDataReserve);
}

cNetAPI::~cNetAPI()
{
    // The server takes precedence because a host's client is stopped along with it. Queued events
    // and peers are freed after the threads are gone.
    if (m_server != nullptr)
        StopHosting(true);
    else if (m_client != nullptr)
        Disconnect(true);
    if (m_finder != nullptr)
        StopBrowsing();
    ReleaseQueuedEvents();
    ClearPeers();
    if (s_instance == this)
        s_instance = nullptr;
}

void cNetAPI::Init()
{
    cStubContent::Init();
    cNetMessage::BuildKindTables();
    // Only ports 1..65535 replace the tuning default, e.g. 0 or 70000 leave it unchanged.
    if (DefaultPort != 0 && DefaultPort <= 0xFFFF)
        NetTuning().DefaultPort = static_cast<uint16_t>(DefaultPort);
}

void cNetAPI::GetReasonName(cString& text, int32_t reason)
{
    // With 14 names, reason 14 gives "<SIZEOF>", and negative or larger values give
    // "<INVALID_REASON>".
    if (reason >= 0 && reason < kReasonCount)
        text.AssignCStr(kReasonNames[reason]);
    else if (reason == kReasonCount)
        text.AssignCStr("<SIZEOF>");
    else
        text.AssignCStr("<INVALID_REASON>");
}

void cNetAPI::Post(int32_t code, std::initializer_list<int32_t> values)
{
    cMessageServer* messages = cMessageServer::Instance();
    if (messages == nullptr)
        return;
    cVariantStack payload;
    // Each value is pushed as an Int in order. An empty list sends a null payload rather than an
    // empty one.
    for (int32_t value : values)
        payload.Push(ValueType(eValueType::Int), &value);
    messages->Send(values.size() != 0 ? &payload : nullptr, this, cMessageType{cNetAPI::Class()->Index(), code});
}

NetResult cNetAPI::CheckIdle() const
{
    if (m_finder != nullptr)
        return NetResult::API_ServerFinderExists;
    if (m_server != nullptr)
        return NetResult::API_ServerExists;
    if (m_client != nullptr)
        return NetResult::API_ClientExists;
    // A transport or worker left without any session counts as an internal error.
    if (m_transport != nullptr || m_worker != nullptr)
        return NetResult::InternalError;
    return NetResult::OK;
}

NetResult cNetAPI::CheckClientOnly() const
{
    if (m_client == nullptr)
        return NetResult::API_NoClient;
    // These calls need a remote client; a host's in-process client is refused.
    if (m_server != nullptr)
        return NetResult::API_LocalClient;
    return NetResult::OK;
}

// -- Hosting and joining -----------------------------------------------------------------------

NetResult cNetAPI::Host(const NetHostParams* params, const bool* eventInProgress, const bool* joinDuringEvent)
{
    NetResult idle = CheckIdle();
    if (idle != NetResult::OK)
        return Store(idle);
    // A zero or missing port falls back to the tuned default, and a missing transport kind falls
    // back to UDP.
    uint16_t port = params != nullptr && params->port != 0 ? params->port : NetTuning().DefaultPort;
    int32_t kind = params != nullptr ? params->transportKind : kNetTransportUdp;
    return Store(StartClientSide(kind, port, true, params, eventInProgress, joinDuringEvent));
}

NetResult cNetAPI::Connect(int32_t transportKind)
{
    NetResult idle = CheckIdle();
    if (idle != NetResult::OK)
        return Store(idle);
    return Store(StartClientSide(transportKind, NetTuning().DefaultPort, false, nullptr, nullptr, nullptr));
}

// Opens the transport and starts the threads of a host (server, client, receive worker feeding
// the server) or of a client (client, receive worker feeding it).
NetResult cNetAPI::StartClientSide(int32_t transportKind, uint16_t port, bool isServer, const NetHostParams* params,
                                   const bool* eventInProgress, const bool* joinDuringEvent)
{
    if (port == 0)
        return NetResult::Failed;
    // A failed open deletes the transport, so a later CheckIdle sees the API idle again.
    m_transport = new cNetTransport;
    if (m_transport == nullptr)
        return NetResult::InternalError;
    NetResult opened = m_transport->Open(transportKind, port, 0);
    if (opened != NetResult::OK) {
        delete m_transport;
        m_transport = nullptr;
        return opened;
    }
    // Any thread that fails to start leads to ReleaseThreads, which also closes the transport.
    if (isServer && (m_server = StartNetThread<cNetServer>(cNetServer::Class())) == nullptr) {
        ReleaseThreads();
        return NetResult::InternalError;
    }
    m_client = StartNetThread<cNetClient>(cNetClient::Class());
    if (m_client == nullptr) {
        ReleaseThreads();
        return NetResult::InternalError;
    }
    // The client gets the current local data before it is joined or woken.
    m_client->SetLocalData(m_localData.GetData(), static_cast<uint32_t>(m_localData.GetLength()));
    if (m_server != nullptr) {
        // The server lock is taken before the client lock while JoinLocalClient links the pair.
        cThreadLockGuard serverGuard(m_server->lock);
        cThreadLockGuard clientGuard(m_client->lock);
        m_server->JoinLocalClient(m_client, m_transport, params);
        if (eventInProgress != nullptr)
            m_server->SetEventInProgress(*eventInProgress);
        if (joinDuringEvent != nullptr)
            m_server->joinDuringEvent = *joinDuringEvent ? 1 : 0;
    }
    // A host's worker feeds the server and a client's worker feeds the client.
    m_worker = StartReceiveWorker(m_transport, m_server != nullptr ? static_cast<cNetInterface*>(m_server) : m_client);
    if (m_worker == nullptr) {
        ReleaseThreads();
        return NetResult::InternalError;
    }
    // The threads are woken only after they are fully set up.
    if (m_server != nullptr)
        cThread::WakeUntilReleased(m_server);
    cThread::WakeUntilReleased(m_client);
    cThread::WakeUntilReleased(m_worker);
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->AddPeriodic(kSchedulerGroup, isServer ? kHostUpdateSlot : 0, 1, this, &cNetAPI::Update);
    // Deferred sends left from an earlier session are dropped.
    m_deferred.Clear();
    m_deferredData.Resize(0);
    OnStarted(isServer);
    if (isServer) {
        Post(NET_HOST_STARTED);
        // The host lists itself as peer 0, local, with its own data.
        InsertPeer(0, true, InProcessAddress(), m_localData.GetData(), static_cast<uint32_t>(m_localData.GetLength()));
    } else {
        Post(NET_CLIENT_STARTED);
    }
    return NetResult::OK;
}

// Stops and releases the receive worker, the client and the server, in this order, and
// closes the transport.
void cNetAPI::ReleaseThreads()
{
    StopAndRelease(m_worker);
    StopAndRelease(m_client);
    StopAndRelease(m_server);
    delete m_transport;
    m_transport = nullptr;
}

void cNetAPI::ReleaseQueuedEvents()
{
    // Each queued message reference is given back; the event bytes stay in m_eventData.
    while (!m_events.IsEmpty()) {
        NetEvent event = m_events.PopFront();
        if (event.message != nullptr)
            event.message->Release();
    }
}

NetResult cNetAPI::StopHosting(bool immediate)
{
    if (m_server == nullptr)
        return Store(NetResult::API_NoServer);
    // A repeated polite request while stopping returns OK. An immediate request still goes ahead.
    if (m_stopping && !immediate)
        return Store(NetResult::OK);
    ReleaseQueuedEvents();
    // A polite stop only asks the server to shut down. Update then hands each call to StopStep
    // until the threads are gone.
    if (!immediate) {
        m_stopping = true;
        m_serverDrained = false;
        m_server->Shutdown(false);
        return Store(NetResult::OK);
    }
    m_server->Shutdown(true);
    // Update is unscheduled before the threads are released, so it cannot run on them afterwards.
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RemoveCall(this, &cNetAPI::Update);
    ReleaseThreads();
    FinishStop(true);
    return Store(NetResult::OK);
}

NetResult cNetAPI::Disconnect(bool immediate, bool)
{
    if (m_server != nullptr)
        return Store(NetResult::API_LocalClient);
    if (m_client == nullptr)
        return Store(NetResult::API_NoClient);
    ReleaseQueuedEvents();
    if (!immediate) {
        m_stopping = true;
        // A client's polite stop begins with the worker, and StopStep then stops the client.
        if (m_worker != nullptr)
            m_worker->RequestStop();
        return Store(NetResult::OK);
    }
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RemoveCall(this, &cNetAPI::Update);
    ReleaseThreads();
    FinishStop(false);
    return Store(NetResult::OK);
}

// One step of a polite stop per update: the server drains, then the receive worker, the client
// and the server end one after the other.
void cNetAPI::StopStep()
{
    if (m_server != nullptr && !m_serverDrained) {
        if (!m_server->ShutdownDone())
            return;
        m_serverDrained = true;
        if (m_worker != nullptr)
            m_worker->RequestStop();
    }
    // Each update ends at most one thread. For a host the order is server drain, worker, client
    // and server; a client skips the drain.
    if (m_worker != nullptr) {
        if (Running(m_worker))
            return;
        m_worker->Release();
        m_worker = nullptr;
        if (m_client != nullptr)
            m_client->RequestStop();
        return;
    }
    if (m_client != nullptr) {
        if (Running(m_client))
            return;
        m_client->Release();
        m_client = nullptr;
        if (m_server != nullptr)
            m_server->RequestStop();
        return;
    }
    bool wasServer = false;
    if (m_server != nullptr) {
        if (Running(m_server))
            return;
        m_server->Release();
        m_server = nullptr;
        wasServer = true;
    }
    // The transport is closed only after every thread using it has been released.
    delete m_transport;
    m_transport = nullptr;
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RemoveCall(this, &cNetAPI::Update);
    FinishStop(wasServer);
}

void cNetAPI::FinishStop(bool wasServer)
{
    // The peers are gone before the stop message is posted.
    m_stopping = false;
    OnStopped(wasServer);
    ClearPeers();
    Post(wasServer ? NET_HOST_STOPPED : NET_CLIENT_STOPPED);
}

NetResult cNetAPI::ShutdownAll()
{
    if (m_server != nullptr)
        StopHosting(true);
    else if (m_client != nullptr)
        Disconnect(true, true);
    if (m_finder != nullptr)
        StopBrowsing();
    return Store(NetResult::OK);
}

NetResult cNetAPI::ConnectTo(const cNetAddress& server)
{
    NetResult check = CheckClientOnly();
    if (check != NetResult::OK)
        return Store(check);
    cThreadLockGuard guard(m_client->lock);
    // The client is given the session's transport with an empty address under its lock before
    // connecting.
    m_client->SetTransport(m_transport, cNetAddress{});
    return Store(m_client->Connect(server));
}

NetResult cNetAPI::DisconnectClient(int32_t reason, bool immediate)
{
    NetResult check = CheckClientOnly();
    if (check != NetResult::OK)
        return Store(check);
    cThreadLockGuard guard(m_client->lock);
    return Store(m_client->Disconnect(reason, immediate));
}

NetResult cNetAPI::SetClientData(const uint8_t* bytes, uint32_t length)
{
    if (m_client == nullptr)
        return Store(NetResult::API_NoClient);
    // SetLocalData on the client reports failure as true. Unlike SetLocalData on the API, neither
    // m_localData nor the peer list changes.
    return Store(m_client->SetLocalData(bytes, length) ? NetResult::Failed : NetResult::OK);
}

NetResult cNetAPI::GetServerDescription(NetHostParams& description)
{
    NetResult check = CheckClientOnly();
    if (check != NetResult::OK)
        return Store(check);
    cThreadLockGuard guard(m_client->lock);
    description = m_client->serverDescription;
    return Store(NetResult::OK);
}

NetResult cNetAPI::GetEventInProgress(bool& inProgress)
{
    NetResult check = CheckClientOnly();
    if (check != NetResult::OK)
        return Store(check);
    cThreadLockGuard guard(m_client->lock);
    inProgress = m_client->eventInProgress != 0;
    return Store(NetResult::OK);
}

// -- Server settings ---------------------------------------------------------------------------

NetResult cNetAPI::AddAddressFilter(const cNetAddress& address, int32_t clientId)
{
    if (m_server == nullptr)
        return Store(NetResult::API_NoServer);
    cThreadLockGuard guard(m_server->lock);
    return Store(m_server->AddAddressFilter(address, clientId));
}

NetResult cNetAPI::RemoveAddressFilter(const cNetAddress& address)
{
    if (m_server == nullptr)
        return Store(NetResult::API_NoServer);
    cThreadLockGuard guard(m_server->lock);
    return Store(m_server->RemoveAddressFilter(address));
}

NetResult cNetAPI::SetMaxClients(uint32_t count)
{
    if (m_server == nullptr)
        return Store(NetResult::API_NoServer);
    cThreadLockGuard guard(m_server->lock);
    return Store(m_server->SetMaxClients(count));
}

NetResult cNetAPI::SetEventInProgress(bool inProgress)
{
    if (m_server == nullptr)
        return Store(NetResult::API_NoServer);
    cThreadLockGuard guard(m_server->lock);
    return Store(m_server->SetEventInProgress(inProgress));
}

NetResult cNetAPI::SetJoinInProgress(bool joinDuringEvent)
{
    if (m_server == nullptr)
        return Store(NetResult::API_NoServer);
    cThreadLockGuard guard(m_server->lock);
    m_server->joinDuringEvent = joinDuringEvent ? 1 : 0;
    return Store(NetResult::OK);
}

NetResult cNetAPI::KickClient(int32_t clientId, int32_t reason, bool forget)
{
    if (m_server == nullptr)
        return Store(NetResult::API_NoServer);
    // Client id 0 is rejected; it is the id under which the host lists itself.
    if (clientId == 0)
        return Store(NetResult::Failed);
    return Store(m_server->KickClient(clientId, reason, forget));
}

// -- Peer list and local data ------------------------------------------------------------------

int32_t cNetAPI::FindPeer(int32_t clientId) const
{
    // A linear search that returns -1 when the id is absent.
    for (int32_t i = 0; i < m_peers.Count(); ++i) {
        if (m_peers[i]->clientId == clientId)
            return i;
    }
    return -1;
}

void cNetAPI::InsertPeer(int32_t clientId, bool local, const cNetAddress& address, const uint8_t* data,
                         uint32_t length)
{
    NetPeer* peer = new NetPeer;
    if (peer == nullptr)
        return;
    peer->clientId = clientId;
    peer->local = local;
    peer->address = address;
    int32_t at = 0;
    // Insertion keeps ascending client ids; a duplicate id goes before the existing entries.
    while (at < m_peers.Count() && m_peers[at]->clientId < clientId)
        ++at;
    // When the data copy or the insert fails, the new peer is freed and the list is unchanged.
    if (!AssignBytes(peer->data, data, length) || !m_peers.Insert(at, peer))
        delete peer;
}

void cNetAPI::ClearPeers()
{
    for (NetPeer* peer : m_peers)
        delete peer;
    m_peers.Clear();
}

NetResult cNetAPI::GetPeerAddress(int32_t clientId, cNetAddress& address)
{
    // Peer queries need a client, which exists on a host as well.
    if (m_client == nullptr)
        return Store(NetResult::API_NoClient);
    int32_t at = FindPeer(clientId);
    if (at < 0)
        return Store(NetResult::BadID);
    address = m_peers[at]->address;
    return Store(NetResult::OK);
}

NetResult cNetAPI::GetPeerData(int32_t clientId, cByteArray& data)
{
    if (m_client == nullptr)
        return Store(NetResult::API_NoClient);
    int32_t at = FindPeer(clientId);
    if (at < 0)
        return Store(NetResult::BadID);
    const cByteArray& own = m_peers[at]->data;
    return Store(AssignBytes(data, own.GetData(), static_cast<uint32_t>(own.GetLength())) ? NetResult::OK
                                                                                         : NetResult::Failed);
}

NetResult cNetAPI::CopyPeerData(int32_t clientId, uint8_t* memory, uint32_t& length)
{
    if (m_client == nullptr)
        return Store(NetResult::API_NoClient);
    int32_t at = FindPeer(clientId);
    if (at < 0)
        return Store(NetResult::BadID);
    const cByteArray& data = m_peers[at]->data;
    uint32_t size = static_cast<uint32_t>(data.GetLength());
    // A two-call pattern: a null or short buffer returns BufferOverflow with the needed size in
    // length. Example: 10 bytes of data and length 4 give length 10.
    if (memory == nullptr || length < size) {
        length = size;
        return Store(NetResult::BufferOverflow);
    }
    if (size != 0)
        std::memcpy(memory, data.GetData(), size);
    length = size;
    return Store(NetResult::OK);
}

NetResult cNetAPI::SetLocalData(const uint8_t* bytes, uint32_t length)
{
    // A null pointer is accepted only with length 0, which clears the data.
    if (bytes == nullptr && length != 0)
        return Store(NetResult::Failed);
    if (!AssignBytes(m_localData, bytes, length))
        return Store(NetResult::Failed);
    // Only the first local peer is updated.
    for (NetPeer* peer : m_peers) {
        if (peer->local) {
            AssignBytes(peer->data, bytes, length);
            break;
        }
    }
    // Without a session the data is only stored; StartClientSide hands it to the next client.
    if (m_client == nullptr)
        return Store(NetResult::OK);
    return Store(m_client->SetLocalData(bytes, length) ? NetResult::Failed : NetResult::OK);
}

// -- Messages ----------------------------------------------------------------------------------

NetResult cNetAPI::SendMessage(cNetMessage& message)
{
    // Sending is refused while a stop is in progress and when there is no client, both with
    // API_LocalClient.
    if (m_stopping || m_client == nullptr)
        return Store(NetResult::API_LocalClient);
    message.OnSend();
    // m_stream is shared, so serialisation runs under m_lock.
    cThreadLockGuard guard(m_lock);
    NetResult serialized = cNetMessage::Serialize(m_stream, message);
    if (serialized != NetResult::OK)
        return Store(serialized);
    const cByteArray& bytes = m_stream.GetBytes();
    uint32_t length = static_cast<uint32_t>(bytes.GetLength());
    uint8_t groupable = (message.flags & cNetMessage::kGroupable) != 0 ? 1 : 0;
    // Deferred bytes are appended to one buffer at recorded offsets, e.g. messages of 12 and 8
    // bytes land at offsets 0 and 12, 20 bytes in all. The next Update sends them under the client
    // lock.
    if ((message.flags & cNetMessage::kDeferred) != 0) {
        uint32_t offset = static_cast<uint32_t>(m_deferredData.GetLength());
        DeferredSend send;
        send.target = kToEveryoneElse;
        send.offset = offset;
        send.length = length;
        send.groupable = groupable;
        if (!m_deferredData.Resize(offset + length) || !m_deferred.PushBack(send))
            return Store(NetResult::Failed);
        if (length != 0)
            std::memcpy(m_deferredData.GetData() + offset, bytes.GetData(), length);
        return Store(NetResult::OK);
    }
    // A message that is not deferred goes out at once under the client lock.
    cThreadLockGuard clientGuard(m_client->lock);
    return Store(m_client->SendData(kToEveryoneElse, length, bytes.GetData(), groupable != 0, 0));
}

void cNetAPI::FlushDeferredSends()
{
    // Called from Update with the client lock held; the queue is emptied after each flush.
    for (const DeferredSend& send : m_deferred)
        m_client->SendData(send.target, send.length, m_deferredData.GetData() + send.offset, send.groupable != 0,
                           send.channel);
    m_deferred.Clear();
    m_deferredData.Resize(0);
}

void cNetAPI::DeliverMessage(cNetMessage& message)
{
    message.Dispatch();
}

// -- Update ------------------------------------------------------------------------------------

void cNetAPI::Update(float)
{
    if (m_stopping) {
        // While stopping, no events are taken or handled.
        StopStep();
        return;
    }
    if (m_client == nullptr)
        return;
    {
        cThreadLockGuard guard(m_client->lock);
        // The events and their bytes are taken under the client lock and handled after it is let
        // go. OnEvent sees each event before HandleEvent, and the message is released after both.
        m_client->TakeEvents(m_events, m_eventData);
        FlushDeferredSends();
    }
    while (!m_events.IsEmpty()) {
        NetEvent event = m_events.PopFront();
        OnEvent(event);
        HandleEvent(event);
        if (event.message != nullptr)
            event.message->Release();
    }
}

void cNetAPI::HandleEvent(const NetEvent& event)
{
    // Each event's bytes sit in m_eventData at its offset; an event without data gets a null
    // pointer.
    const uint8_t* data = event.dataLength != 0 ? m_eventData.GetData() + event.dataOffset : nullptr;
    switch (event.kind) {
    case NetEventKind::Connected:
        // On connecting, the server is listed as peer 0 with its data, and this client is listed
        // as local under the id it was given.
        InsertPeer(0, false, event.address, data, event.dataLength);
        InsertPeer(event.clientId, true, InProcessAddress(), m_localData.GetData(),
                   static_cast<uint32_t>(m_localData.GetLength()));
        Post(NET_CONNECTED, {event.clientId});
        break;
    case NetEventKind::ConnectionFailed:
        Post(NET_CONNECT_FAILED, {event.reason});
        break;
    case NetEventKind::PeerJoined:
        InsertPeer(event.clientId, false, event.address, data, event.dataLength);
        Post(NET_PEER_JOINED, {event.clientId});
        break;
    case NetEventKind::PeerLeft: {
        int32_t at = FindPeer(event.clientId);
        if (at >= 0) {
            delete m_peers[at];
            m_peers.RemoveAt(at);
        }
        Post(NET_PEER_LEFT, {event.clientId, event.reason});
        break;
    }
    case NetEventKind::PeerDataChanged: {
        int32_t at = FindPeer(event.clientId);
        if (at >= 0)
            AssignBytes(m_peers[at]->data, data, event.dataLength);
        Post(NET_PEER_DATA_CHANGED, {event.clientId});
        break;
    }
    case NetEventKind::ServerStatusChanged:
        Post(NET_SERVER_STATUS_CHANGED);
        break;
    case NetEventKind::Disconnected:
        // The peer list is cleared, but the threads keep running until a stop is requested.
        ClearPeers();
        Post(NET_DISCONNECTED, {event.reason});
        break;
    case NetEventKind::Ping:
        Post(NET_PEER_PING, {event.clientId, event.ping});
        break;
    case NetEventKind::Message:
        if (event.message != nullptr)
            DeliverMessage(*event.message);
        break;
    }
}

// -- Browsing ----------------------------------------------------------------------------------

NetResult cNetAPI::StartBrowsing()
{
    if (m_server != nullptr)
        return Store(NetResult::API_ServerExists);
    if (m_client != nullptr)
        return Store(NetResult::API_ClientExists);
    if (m_finder != nullptr)
        return Store(NetResult::API_ServerFinderExists);
    if (!m_browseTransports.IsEmpty() || !m_browseWorkers.IsEmpty())
        return Store(NetResult::InternalError);
    // Browsing uses broadcast transports on the port after the default one, one per local address.
    uint16_t port = NetTuning().DefaultPort;
    if (port == 0)
        return Store(NetResult::Failed);
    for (uint32_t address : LocalAddressList()) {
        cNetTransport* transport = new cNetTransport;
        if (transport == nullptr)
            continue;
        // Addresses that fail to open are skipped. Only when none opens does browsing report
        // NotSupported.
        if (transport->Open(kNetTransportUdpBroadcast, static_cast<uint16_t>(port + 1), address) != NetResult::OK ||
            !m_browseTransports.PushBack(transport))
            delete transport;
    }
    if (m_browseTransports.IsEmpty())
        return Store(NetResult::NotSupported);
    m_finder = StartNetThread<cNetServerFinder>(cNetServerFinder::Class());
    if (m_finder == nullptr) {
        CloseBrowseTransports();
        return Store(NetResult::InternalError);
    }
    {
        cThreadLockGuard guard(m_finder->lock);
        // The first transport carries the broadcasts, and the others are added as extra browse
        // sockets.
        m_finder->SetBroadcastTarget(m_browseTransports[0], port);
        for (int32_t i = 1; i < m_browseTransports.Count(); ++i)
            m_finder->AddBrowseSocket(m_browseTransports[i], port);
    }
    for (cNetTransport* transport : m_browseTransports) {
        cNetSocketConnection* worker = StartReceiveWorker(transport, m_finder);
        // Each transport gets a worker feeding the finder; a worker that cannot be stored is
        // stopped at once.
        if (worker != nullptr && !m_browseWorkers.PushBack(worker))
            StopAndRelease(worker);
    }
    cThread::WakeUntilReleased(m_finder);
    for (cNetSocketConnection* worker : m_browseWorkers)
        cThread::WakeUntilReleased(worker);
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->AddPeriodic(kSchedulerGroup, 0, kBrowseStep, this, &cNetAPI::UpdateBrowsing);
    return Store(NetResult::OK);
}

// The message goes out after the finder's lock is let go: a handler that stops browsing waits
// for the finder's threads, which take that lock. The message holds a reference to the finder
// until its payload is gone: otherwise a handler that stops browsing lets the finder's thread
// drop the last one and unlink the payload's weak pointer on that thread while this one still
// holds it.
void cNetAPI::UpdateBrowsing(float)
{
    if (m_finder == nullptr)
        return;
    {
        cThreadLockGuard guard(m_finder->lock);
        // The changed flag is reset under the lock, so each change is posted once.
        if (!m_finder->changed)
            return;
        m_finder->changed = false;
    }
    cMessageServer* messages = cMessageServer::Instance();
    if (messages == nullptr)
        return;
    cNetServerFinder* finder = m_finder;
    finder->AddRef();
    {
        cVariantStack payload;
        payload.PushObject(finder);
        messages->Send(&payload, this, cMessageType{cNetAPI::Class()->Index(), NET_SERVERS_FOUND});
    }
    finder->Release();
}

NetResult cNetAPI::StopBrowsing()
{
    if (m_finder == nullptr)
        return Store(NetResult::API_NoServerFinder);
    // Unscheduling comes first. The workers stop before the finder, and the transports close after
    // every thread using them is gone.
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RemoveCall(this, &cNetAPI::UpdateBrowsing);
    for (cNetSocketConnection*& worker : m_browseWorkers)
        StopAndRelease(worker);
    m_browseWorkers.Clear();
    StopAndRelease(m_finder);
    CloseBrowseTransports();
    return Store(NetResult::OK);
}

void cNetAPI::CloseBrowseTransports()
{
    for (cNetTransport* transport : m_browseTransports)
        delete transport;
    m_browseTransports.Clear();
}
