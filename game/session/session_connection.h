#pragma once
// What the session needs of a transport link to one remote machine: a kind that says which send
// mode it carries, a state, the remote address, and the peers listening for its bytes. A
// connection hands every received session message, whole, to its listeners on the main thread,
// with itself as the context; a subclass sends bytes whole to the far end.

#include "game/session/peer_address.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SessionConnection;

class NetDataListener {
public:
    virtual ~NetDataListener() = default;
    virtual void OnData(SessionConnection* context, const uint8_t* bytes, std::size_t size) = 0;
};

class SessionConnection {
public:
    // Kinds: the reliable link carries send mode 1, the unreliable one mode 2.
    static constexpr uint32_t kReliableKind = 15;
    static constexpr uint32_t kUnreliableKind = 7;
    // States: 0 and 2 are not yet usable, 5 is closed; a new connection is open.
    static constexpr uint32_t kOpenState = 1;
    static constexpr uint32_t kClosedState = 5;

    // The kind of connection that carries a send mode.
    static uint32_t KindForSendMode(uint32_t mode) { return mode == 2 ? kUnreliableKind : kReliableKind; }

    SessionConnection(uint32_t kind, PeerAddress remote) : m_kind(kind), m_remote(remote) {}
    virtual ~SessionConnection() = default;
    SessionConnection(const SessionConnection&) = delete;
    SessionConnection& operator=(const SessionConnection&) = delete;

    uint32_t Kind() const { return m_kind; }
    uint32_t State() const { return m_state; }
    const PeerAddress& RemoteAddress() const { return m_remote; }
    // Whether a new peer may be linked to it: not in state 0, 2 or 5.
    bool Usable() const { return m_state != 0 && m_state != 2 && m_state != kClosedState; }

    // Appends a listener unless it listens already.
    void AddListener(NetDataListener* listener);
    // Removes a listener (the last one takes its place); the last one removed closes the link.
    void RemoveListener(NetDataListener* listener);
    bool HasListener(const NetDataListener* listener) const;
    const std::vector<NetDataListener*>& Listeners() const { return m_listeners; }

    // Hands received bytes to each listener in order that still listens when its turn comes
    // (a listener may unlink others while it handles them). The caller keeps the connection
    // alive meanwhile.
    void Receive(const uint8_t* bytes, std::size_t size);
    // Sends one session message to the far end; false when closed or the link refuses it.
    virtual bool Send(const uint8_t* bytes, std::size_t size) = 0;
    // Closes the link: state 5, and the subclass lets go of its transport.
    void Close();

protected:
    virtual void OnClose() {}

private:
    uint32_t m_kind;
    uint32_t m_state = kOpenState;
    PeerAddress m_remote;
    std::vector<NetDataListener*> m_listeners;
};

using SessionConnectionList = std::vector<std::shared_ptr<SessionConnection>>;
