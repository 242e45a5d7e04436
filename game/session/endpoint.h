#pragma once
// Endpoints: what a session message is addressed to. Peers (machines) and players are both
// endpoints, each with a session-wide 16-bit id and up to two message policies that handle what
// is addressed to it: the session policy (the session layer's own messages; peers only) and the
// game policy. Endpoints are held through shared pointers.

#include "game/session/session_connection.h"

#include <cstdint>
#include <memory>
#include <string>

class MessagePolicy;

class Endpoint : public std::enable_shared_from_this<Endpoint> {
public:
    // Bits of `flags_`.
    static constexpr uint16_t IS_HOST = 1;     // the session's host
    static constexpr uint16_t IS_LOCAL = 2;    // lives on this machine
    // The host peer's endpoint id.
    static constexpr int16_t kHostId = 1;

    virtual ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // "[endpointId_=1, flags( IS_HOST IS_LOCAL )]".
    virtual std::string ToString() const;
    // The connections over which the endpoint is reached.
    virtual const SessionConnectionList& GetConnections() const = 0;

    bool IsHost() const { return (flags_ & IS_HOST) != 0; }
    bool IsLocal() const { return (flags_ & IS_LOCAL) != 0; }

    uint16_t flags_ = 0;
    int16_t endpointId_ = 0;
    // The connection a received message came on, while it is delivered here; null otherwise.
    SessionConnection* deliveryContext_ = nullptr;
    std::shared_ptr<MessagePolicy> sessionPolicy_;
    std::shared_ptr<MessagePolicy> gamePolicy_;

protected:
    Endpoint(uint16_t flags, int16_t endpointId) : flags_(flags), endpointId_(endpointId) {}
};
