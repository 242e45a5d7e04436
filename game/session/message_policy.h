#pragma once
// Message policies: what an endpoint does with the session messages addressed to it. A policy
// maps message type ids to the lists of handlers of each type it handles, and records in its
// send map the types its endpoint exchanges over the network, with their send mode (1 reliable,
// 2 unreliable; 0 means not sent). Each derived policy registers its types in its constructor;
// handlers are added there, not while a message of the same type is being handled.

#include "game/session/byte_archive.h"
#include "game/session/message_type.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Endpoint;

// The handlers of one message type.
class HandlerListBase {
public:
    virtual ~HandlerListBase() = default;
    // Reads a message of the list's type from the bytes and calls every handler with it in
    // order; false, and nobody called, when the bytes do not hold a whole message.
    virtual bool Receive(const uint8_t* bytes, std::size_t size) = 0;
};

template <typename T>
class HandlerList final : public HandlerListBase {
public:
    using Handler = std::function<void(const T&)>;

    HandlerList() { handlers.reserve(1); }

    bool Receive(const uint8_t* bytes, std::size_t size) override;

    std::vector<Handler> handlers;
};

using HandlerMap = std::map<uint32_t, std::unique_ptr<HandlerListBase>>;

class MessagePolicy {
public:
    static constexpr uint32_t kReliableSend = 1;
    static constexpr uint32_t kUnreliableSend = 2;

    explicit MessagePolicy(Endpoint* owner) : owner_(owner) {}
    virtual ~MessagePolicy() = default;
    MessagePolicy(const MessagePolicy&) = delete;
    MessagePolicy& operator=(const MessagePolicy&) = delete;

    HandlerMap handlers_;
    std::map<uint32_t, uint32_t> sendTypes_;
    // The endpoint that owns the policy; not owned.
    Endpoint* owner_;
};

// Calls every handler of the list with the message, in order.
template <typename T>
void InvokeMessageHandlers(const HandlerList<T>& list, const T& message)
{
    for (std::size_t i = 0; i < list.handlers.size(); ++i)
        list.handlers[i](message);
}

template <typename T>
bool HandlerList<T>::Receive(const uint8_t* bytes, std::size_t size)
{
    ByteArchiveReader reader(bytes, size);
    T message{};
    message.Serialize(reader);
    if (reader.Failed())
        return false;
    InvokeMessageHandlers(*this, message);
    return true;
}

// The list of T in the map; null when there is none.
template <typename T>
HandlerList<T>* FindHandlerList(const HandlerMap& map)
{
    auto found = map.find(GetTypeId<T>());
    return found != map.end() ? static_cast<HandlerList<T>*>(found->second.get()) : nullptr;
}

// Appends a handler of T, making the type's list on first use; an empty handler is ignored.
template <typename T>
void AddHandler(HandlerMap& map, std::function<void(const T&)> handler)
{
    if (!handler)
        return;
    std::unique_ptr<HandlerListBase>& list = map[GetTypeId<T>()];
    if (!list)
        list = std::make_unique<HandlerList<T>>();
    static_cast<HandlerList<T>*>(list.get())->handlers.push_back(std::move(handler));
}

// Records that the policy's endpoint sends T, with mode 1 unless T is recorded already.
template <typename T>
void RegisterSendType(MessagePolicy& policy, uint32_t mode = MessagePolicy::kReliableSend)
{
    policy.sendTypes_.emplace(GetTypeId<T>(), mode);
}

// The send mode of a type in the policy's send map; 0 when absent.
uint32_t FindMessageHandler(uint32_t typeId, const MessagePolicy& policy);
