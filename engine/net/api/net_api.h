#pragma once
// The network API: the engine's network front end, one server of the stub content reached
// through Instance(). It hosts (a server, the host's in-process client and the transport's
// receive worker), joins (a client and its receive worker), browses the LAN (a finder with a
// transport and receive worker per local address), kicks and filters, sends net messages and,
// on the main thread, turns the client's events into engine messages:
//
//   code  name                        payload (32-bit integers)
//   0     NET_HOST_STARTED            -
//   1     NET_HOST_STOPPED            -
//   2     NET_CLIENT_STARTED          -
//   3     NET_CONNECTED               own client id
//   4     NET_CONNECT_FAILED          reason
//   5     NET_SERVER_STATUS_CHANGED   -
//   6     NET_PEER_JOINED             client id
//   7     NET_PEER_DATA_CHANGED       client id
//   8     NET_PEER_PING               client id, round trip (ms)
//   9     NET_PEER_LEFT               client id, reason
//   11    NET_DISCONNECTED            reason
//   12    NET_CLIENT_STOPPED          -
//   16    NET_SERVERS_FOUND           the finder (a weak reference)
// keyed {class index of cNetAPI, code}, sent synchronously with the API as sender.
//
// Every operation runs on the main thread, stores its result in LastResult and returns it.
// Operations marked "server only" give API_NoServer without a server; "client only" give
// API_NoClient without a client and API_LocalClient while hosting. Calls into the server,
// client or finder take that object's lock. `DefaultPort` is a stored property: the stub
// content sets it for the process, and Init makes it the network layer's DefaultPort.

#include "engine/core/containers/array.h"
#include "engine/core/containers/ring_buffer.h"
#include "engine/core/io/byte_array.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"
#include "engine/net/client/net_client.h"
#include "engine/net/transport/net_pool_object.h"
#include "engine/net/transport/net_tuning.h"

#include <cstdint>

class cNetServer;
class cNetServerFinder;
class cNetSocketConnection;
class cNetTransport;

// One machine of the session, in the peer list sorted by client id.
struct NetPeer : cNetPoolObject {
    NetPeer() : data(NetMemoryPool()) {}

    int32_t clientId = 0;
    bool local = false;     // this machine's own entry
    cNetAddress address;
    cByteArray data;
};

// A message serialised by SendMessage, sent at the next Update.
struct DeferredSend {
    int32_t target = -2;
    uint32_t offset = 0;    // in the deferred data
    uint32_t length = 0;
    uint8_t channel = 0;
    uint8_t groupable = 0;
};

class cNetAPI : public cStubContent {
    BRISOLT_CLASS(cNetAPI, cStubContent);

public:
    enum : int32_t {
        NET_HOST_STARTED = 0,
        NET_HOST_STOPPED = 1,
        NET_CLIENT_STARTED = 2,
        NET_CONNECTED = 3,
        NET_CONNECT_FAILED = 4,
        NET_SERVER_STATUS_CHANGED = 5,
        NET_PEER_JOINED = 6,
        NET_PEER_DATA_CHANGED = 7,
        NET_PEER_PING = 8,
        NET_PEER_LEFT = 9,
        NET_DISCONNECTED = 11,
        NET_CLIENT_STOPPED = 12,
        NET_SERVERS_FOUND = 16,
    };
    static constexpr uint32_t kDeferredDataReserve = 4096;

    static void DeclareProperties(cClassRecord& record);

    cNetAPI();
    // Stops hosting or the client at once and stops browsing.
    ~cNetAPI() override;
    // The network API, null while none exists.
    static cNetAPI* Instance() { return s_instance; }

    // The common initialisation, then the message kind tables and the DefaultPort setting.
    void Init() override;

    // Hosting: the port of the parameters (DefaultPort when none or 0), their transport kind (UDP
    // without parameters). The flags are applied when given.
    virtual NetResult Host(const NetHostParams* params = nullptr, const bool* eventInProgress = nullptr,
                           const bool* joinDuringEvent = nullptr);
    // Server only.
    virtual NetResult AddAddressFilter(const cNetAddress& address, int32_t clientId);
    virtual NetResult RemoveAddressFilter(const cNetAddress& address);
    virtual NetResult SetMaxClients(uint32_t count);
    virtual NetResult SetEventInProgress(bool inProgress);
    virtual NetResult SetJoinInProgress(bool joinDuringEvent);
    // Failed for id 0.
    virtual NetResult KickClient(int32_t clientId, int32_t reason, bool forget);
    // Immediate, or polite: remote clients are asked to leave and the threads stop over the
    // next updates once they have gone or after the shutdown time.
    virtual NetResult StopHosting(bool immediate);

    // Prepares a client on DefaultPort with the transport kind, not yet connected.
    virtual NetResult Connect(int32_t transportKind);
    // Client only: starts the handshake with the server.
    virtual NetResult ConnectTo(const cNetAddress& server);
    // Client only: InProgress while a polite disconnect runs.
    virtual NetResult DisconnectClient(int32_t reason, bool immediate);
    // API_LocalClient while hosting, API_NoClient without a client.
    virtual NetResult Disconnect(bool immediate, bool flag = false);
    // Needs a client only to exist: passes the data on without storing it.
    virtual NetResult SetClientData(const uint8_t* bytes, uint32_t length);
    // Client only.
    virtual NetResult GetServerDescription(NetHostParams& description);
    virtual NetResult GetEventInProgress(bool& inProgress);

    // The peer list; these need a client (the host's included). BadID for an unknown id.
    virtual NetResult GetPeerAddress(int32_t clientId, cNetAddress& address);
    virtual NetResult GetPeerData(int32_t clientId, cByteArray& data);
    // Copies when `memory` is given and large enough, else gives BufferOverflow with the size
    // needed in `length`; on success `length` is the data's size.
    virtual NetResult CopyPeerData(int32_t clientId, uint8_t* memory, uint32_t& length);

    virtual NetResult StartBrowsing();
    virtual NetResult StopBrowsing();
    // Stops hosting or the client at once, then browsing. OK.
    virtual NetResult ShutdownAll();

    // The reason's name; "<SIZEOF>" for 14, "<INVALID_REASON>" for any other unknown value.
    static void GetReasonName(cString& text, int32_t reason);
    // 255 for the engine's API.
    virtual uint8_t GetTypeCode() const { return 255; }

    // Failed for null bytes with a non-zero length; stores the data, updates this machine's
    // peer entry and gives it to the client (the client's result; OK without a client).
    NetResult SetLocalData(const uint8_t* bytes, uint32_t length);
    // API_LocalClient while stopping or without a client. Messages whose flags ask for it are
    // sent at the next Update, the others at once.
    NetResult SendMessage(cNetMessage& message);

    // Called by the match layer when a host migration has finished: delivers what the API holds
    // back. This API holds nothing; deferred sends still go at the next Update.
    virtual void ReleasePendingEntries() {}

    // Scheduler callbacks (group 8): the session's events, and the finder's list. The server
    // update of the stub content stays callable beside them.
    using cStubContent::Update;
    void Update(float seconds);
    void UpdateBrowsing(float seconds);

    cNetTuning& Tuning() { return NetTuning(); }
    bool Hosting() const { return m_server != nullptr; }
    bool HasClient() const { return m_client != nullptr; }
    bool Browsing() const { return m_finder != nullptr; }
    // Whether the API holds a server, and a client: a session's, or the presence a test set.
    bool HoldsServer() const { return Hosting() || m_presentServer; }
    bool HoldsClient() const { return HasClient() || m_presentClient; }
    // For tests of code that asks only whether a server or client is held: no session starts.
    void SetPresenceForTests(bool server, bool client)
    {
        m_presentServer = server;
        m_presentClient = client;
    }
    bool Stopping() const { return m_stopping; }
    cNetServer* Server() const { return m_server; }
    cNetClient* Client() const { return m_client; }
    cNetServerFinder* Finder() const { return m_finder; }
    int32_t DeferredCount() const { return m_deferred.Count(); }
    int32_t PeerCount() const { return m_peers.Count(); }
    const NetPeer& Peer(int32_t index) const { return *m_peers[index]; }

    uint32_t DefaultPort = 0;
    NetResult LastResult = NetResult::OK;

protected:
    virtual void OnStarted(bool /*isServer*/) {}
    virtual void OnStopped(bool /*wasServer*/) {}
    virtual void FlushDeferredSends();
    virtual void OnEvent(const NetEvent& /*event*/) {}
    virtual void DeliverMessage(cNetMessage& message);

    NetResult Store(NetResult result) { return LastResult = result; }
    // Keeps the peer list and posts the event's message.
    void HandleEvent(const NetEvent& event);
    // The message to the message server; `values` are the 32-bit payload, none for no payload.
    void Post(int32_t code, std::initializer_list<int32_t> values = {});

private:
    NetResult CheckIdle() const;
    NetResult CheckClientOnly() const;
    NetResult StartClientSide(int32_t transportKind, uint16_t port, bool isServer, const NetHostParams* params,
                              const bool* eventInProgress, const bool* joinDuringEvent);
    void ReleaseThreads();
    void ReleaseQueuedEvents();
    void StopStep();
    void FinishStop(bool wasServer);
    void InsertPeer(int32_t clientId, bool local, const cNetAddress& address, const uint8_t* data, uint32_t length);
    int32_t FindPeer(int32_t clientId) const;
    void ClearPeers();
    void CloseBrowseTransports();

    static inline cNetAPI* s_instance = nullptr;

    cByteArray m_localData;
    cNetTransport* m_transport = nullptr;
    cNetSocketConnection* m_worker = nullptr;
    cNetServer* m_server = nullptr;
    bool m_serverDrained = false;
    cNetClient* m_client = nullptr;
    cArray<NetPeer*> m_peers;
    cNetEventRing m_events;
    cByteArray m_eventData;
    bool m_stopping = false;
    cArray<DeferredSend> m_deferred;
    cByteArray m_deferredData;
    cArray<cNetTransport*> m_browseTransports;
    cArray<cNetSocketConnection*> m_browseWorkers;
    cNetServerFinder* m_finder = nullptr;
    bool m_presentServer = false;
    bool m_presentClient = false;
    cThreadLock m_lock;     // around the message stream
    cMemoryStream m_stream;
};
