#pragma once
// Routing session messages to endpoints. A message for an endpoint on this machine is handed at
// once to the handlers of its type in the endpoint's session policy, then in its game policy; a
// message for a remote endpoint whose policies send its type is serialised in its envelope and
// handed to the connections over which that endpoint is reached. Received bytes come back
// through ReceiveSessionBytes (host_relay.h), which takes a message only on the kind of
// connection that its type travels on (ConnectionKindOf), then Peer::OnData and DeliverBytes.
// Main thread only; handlers run synchronously.
//
// The hand-over to the connections, by send mode (1 on the reliable kind, 2 on the unreliable):
// - a remote endpoint's message goes to its connections: its machine's own, or on a joining
//   machine the link to the host, which passes it on (see host_relay.h);
// - a local endpoint's message goes to every remote machine that the endpoint is reached from.
//   A handler that answers a received message narrows that with a SendScope: to the machine it
//   came from only, or to every other one.

#include "game/session/endpoint.h"
#include "game/session/message_policy.h"
#include "game/session/message_type.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class SendScope {
    Everyone,           // every machine the endpoint is reached from
    Asker,              // only the machine of the delivery context (none without a context)
    EveryoneButAsker,   // all but the machine of the delivery context
};

// Sends an envelope written for `endpoint` over its connections of the mode's kind.
void HandOver(const Endpoint& endpoint, uint32_t sendMode, SendScope scope, const std::vector<uint8_t>& envelope);

// Sets the endpoint's delivery context to `context` for a received message of the type id, and
// hands the body to the type's handlers in the session policy, then in the game policy; each
// reads the body on its own. True when either policy has handlers for the type.
bool DeliverBytes(Endpoint& endpoint, SessionConnection* context, uint32_t typeId, const uint8_t* bytes,
                  std::size_t size);

// Calls `visit(policy)` with the session policy, then the game policy, where present; each is
// held meanwhile, and the endpoint too, so that a handler may drop them. True when any visit was.
template <typename Visit>
bool ForEachPolicy(Endpoint& endpoint, Visit visit)
{
    const std::shared_ptr<Endpoint> keep = endpoint.weak_from_this().lock();
    bool any = false;
    for (std::shared_ptr<MessagePolicy> Endpoint::*member : {&Endpoint::sessionPolicy_, &Endpoint::gamePolicy_}) {
        const std::shared_ptr<MessagePolicy> policy = endpoint.*member;
        if (policy && visit(*policy))
            any = true;
    }
    return any;
}

// The handlers of T in the session policy, then in the game policy; true when either had any.
template <typename T>
bool DeliverLocal(Endpoint& endpoint, const T& message)
{
    return ForEachPolicy(endpoint, [&](MessagePolicy& policy) {
        HandlerList<T>* list = FindHandlerList<T>(policy.handlers_);
        if (list != nullptr)
            InvokeMessageHandlers(*list, message);
        return list != nullptr;
    });
}

// The send mode of a type for the endpoint: its session policy's, else its game policy's; 0 when
// neither sends it.
uint32_t SendModeOf(const Endpoint& endpoint, uint32_t typeId);

template <typename T>
uint32_t SendModeOf(const Endpoint& endpoint)
{
    return SendModeOf(endpoint, GetTypeId<T>());
}

// The kind of connection that a message of the type for the endpoint travels on: the one of its
// send mode, and the reliable one for a type that the endpoint's policies do not send (a handler
// sends those with SendRemote, reliably).
uint32_t ConnectionKindOf(const Endpoint& endpoint, uint32_t typeId);

// Serialises the message for the endpoint and hands it to the network. Returns false.
template <typename T>
bool SendRemote(const Endpoint& endpoint, const T& message, SendScope scope = SendScope::Everyone)
{
    uint32_t mode = SendModeOf<T>(endpoint);
    std::vector<uint8_t> envelope;
    T body = message;
    WriteMessage(endpoint.endpointId_, body, envelope);
    HandOver(endpoint, mode != 0 ? mode : MessagePolicy::kReliableSend, scope, envelope);
    return false;
}

// Delivers the message to a local endpoint, sends it to a remote one whose policies send T, and
// otherwise handles it here on the remote endpoint's mirror. The endpoint's delivery context is
// null meanwhile and restored afterwards.
template <typename T>
void Route(Endpoint& endpoint, const T& message)
{
    const std::shared_ptr<Endpoint> keep = endpoint.weak_from_this().lock();
    SessionConnection* const saved = endpoint.deliveryContext_;
    endpoint.deliveryContext_ = nullptr;
    if (!endpoint.IsLocal() && SendModeOf<T>(endpoint) != 0)
        SendRemote(endpoint, message);
    else
        DeliverLocal(endpoint, message);
    endpoint.deliveryContext_ = saved;
}
