#pragma once
// The message server: the engine's publish-and-subscribe hub.
//
// A message type is {class index of the defining class, code}. Objects subscribe a handler for
// a type, for messages from any sender or from one sender only. Send calls every matching
// handler at once, on the sending thread, in subscription order, before it returns; handlers
// may subscribe, unsubscribe (themselves included) and send in turn. There is no queue.
//
// Subscriptions live in a hash map of 5701 buckets (pool 8), bucket (a x 19 + b) mod 5701.
// An entry whose receiver or sender filter is destroyed stays until the next walk of its
// bucket (a send or an unsubscribe of any type of that bucket) purges it; it is never called.
// When a handler removes its own entry, the bucket's last entry takes its place and is still
// delivered by the running dispatch; an entry appended during a dispatch of its type is
// reached by that dispatch. No lock: main thread only.

#include "engine/core/containers/hash_map.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/message_type.h"
#include "engine/core/text/string.h"

#include <cstdint>

// What a handler receives. The weak pointers read null once the sender or the payload is
// destroyed (a handler may destroy them).
struct cMessage {
    cWPtr sender;
    cMessageType type;
    cWPtr payload;      // usually a cVariantStack; null when the message has none
};

using cMessageHandler = void (*)(cObject* receiver, const cMessage& message);

// A question put through the message server: the request is the sender of the message
// {cMessageServer, 0}; a handler that knows the answer writes it into Answer.
class cMessageRequest : public cObject {
    BRISOLT_CLASS(cMessageRequest, cObject);

public:
    uint32_t Answer = 0;
    cObject* Subject = nullptr;     // what the question is about
};

class cMessageServer : public cStubContent {
    BRISOLT_CLASS(cMessageServer, cStubContent);

public:
    struct cSubscription {
        uint32_t hash;          // type.Hash()
        cMessageType type;
        cWPtr source;           // the wanted sender, or the server for any sender
        cWPtr receiver;
        cMessageHandler handler;
    };

    cMessageServer();
    ~cMessageServer() override;

    // The server, null while none exists.
    static cMessageServer* Instance() { return s_instance; }
    static void DeclareProperties(cClassRecord& record);

    // Appends an entry; a null source means any sender. Subscribing twice makes two entries.
    void Subscribe(cObject* receiver, cMessageHandler handler, cMessageType type, cObject* source = nullptr);
    // Removes the first entry of the receiver, type and source (null: any sender).
    void Unsubscribe(cObject* receiver, cMessageType type, cObject* source = nullptr);
    // Removes every entry of the receiver for the type, whatever its source.
    void UnsubscribeAnySender(cObject* receiver, cMessageType type);

    // Calls the handler of every entry of the type whose source is the sender or any sender.
    void Send(cObject* payload, cObject* sender, cMessageType type);
    // Clears the answer and sends {cMessageServer, 0} from the request with a cVariantStack
    // payload: the answer ("u32"), a "cWPtr" to the subject and an empty "cString".
    void SendRequest(cMessageRequest& request);

    // "Class: code - Name" when the class names the code, else "Class: code"; "invalid msg
    // type" when no class has the index.
    static cString DescribeMessageType(cMessageType type);

    // Unlinks the entry's receiver and source from their targets' weak-pointer lists.
    static void UnlinkEntry(cSubscription& entry);

private:
    using cSubscriptions = cHashMap<cSubscription>;

    // Walks the type's bucket, purging dead entries; `visit` (iterator) returns false to stop.
    template <typename Visit>
    void WalkBucket(cMessageType type, Visit visit);
    static void RemoveEntry(cHashMapIterator<cSubscription>& it);

    static inline cMessageServer* s_instance = nullptr;

    cSubscriptions m_subscriptions;
};
