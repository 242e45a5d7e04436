/*
 * Received bytes reach their handlers through DeliverBytes, which marks the connection they came
 * on as the endpoint's delivery context. HandOver compares each outgoing connection's remote
 * address with that context to honour a SendScope. The session policy's send mode takes precedence
 * over the game policy's.
 */
#include "game/session/message_routing.h"

namespace {

bool FromAsker(const SessionConnection& connection, const SessionConnection* context)
{
    // Machines are told apart by remote address: a connection belongs to the asker when it reaches
    // the same address as the context, and without a context there is no asker.
    return context != nullptr && connection.RemoteAddress() == context->RemoteAddress();
}

}  // namespace

uint32_t SendModeOf(const Endpoint& endpoint, uint32_t typeId)
{
    uint32_t mode = 0;
    if (endpoint.sessionPolicy_)
        mode = FindMessageHandler(typeId, *endpoint.sessionPolicy_);
    // Zero from the session policy means it does not send the type, so the game policy is asked
    // next.
    if (mode == 0 && endpoint.gamePolicy_)
        mode = FindMessageHandler(typeId, *endpoint.gamePolicy_);
    return mode;
}

uint32_t ConnectionKindOf(const Endpoint& endpoint, uint32_t typeId)
{
    return SessionConnection::KindForSendMode(SendModeOf(endpoint, typeId));
}

void HandOver(const Endpoint& endpoint, uint32_t sendMode, SendScope scope, const std::vector<uint8_t>& envelope)
{
    const uint32_t kind = SessionConnection::KindForSendMode(sendMode);
    const SessionConnection* context = endpoint.deliveryContext_;
    const SessionConnectionList connections = endpoint.GetConnections();
    for (const std::shared_ptr<SessionConnection>& connection : connections) {
        if (connection->Kind() != kind || connection->State() == SessionConnection::kClosedState)
            continue;
        bool asker = FromAsker(*connection, context);
        if ((scope == SendScope::Asker && !asker) || (scope == SendScope::EveryoneButAsker && asker))
            continue;
        connection->Send(envelope.data(), envelope.size());
    }
}

bool DeliverBytes(Endpoint& endpoint, SessionConnection* context, uint32_t typeId, const uint8_t* bytes,
                  std::size_t size)
{
    const std::shared_ptr<Endpoint> keep = endpoint.weak_from_this().lock();
    endpoint.deliveryContext_ = context;
    bool handled = ForEachPolicy(endpoint, [&](MessagePolicy& policy) {
        auto found = policy.handlers_.find(typeId);
        if (found == policy.handlers_.end())
            return false;
        // The handler list's parse result is not used: a body that fails to read still counts as
        // handled, because the type has handlers.
        found->second->Receive(bytes, size);
        return true;
    });
    // Cleared once the handlers return, so a later send outside this delivery sees no asker.
    endpoint.deliveryContext_ = nullptr;
    return handled;
}
