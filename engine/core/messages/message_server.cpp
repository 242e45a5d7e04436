/*
 * Keeps the subscription table and delivers messages through it. Subscribe appends an entry that
 * holds weak pointers to its receiver and sender filter, with the server itself standing for "any
 * sender". Unsubscribe, UnsubscribeAnySender and Send all go through WalkBucket, which iterates
 * only the bucket of the type's hash. Before the visitor sees an entry, WalkBucket purges it if
 * its receiver or filter has died. RemoveEntry unlinks an entry's weak pointers before deleting it
 * through the iterator. Constructing a server makes it the static instance, and destroying it
 * clears that instance.
 */
#include "engine/core/messages/message_server.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cMessageRequest);
BRISOLT_REGISTER_CLASS(cMessageServer);

namespace {

// WalkBucket reduces Hash() modulo this same constant, so it must stay equal to the bucket count
// given to the map in the constructor.
constexpr int32_t kSubscriptionBuckets = 5701;
// The memory pool index passed to cMemoryManager::GetPool for the subscription map's storage.
constexpr int kSubscriptionPool = 8;

}  // namespace

// Nothing of the server is stored with the stub content.
void cMessageServer::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cMessageServer::cMessageServer()
    : m_subscriptions(kSubscriptionBuckets, cMemoryManager::GetPool(kSubscriptionPool))
{
    // The most recently constructed server becomes the instance, replacing any earlier one.
    s_instance = this;
}

cMessageServer::~cMessageServer()
{
    // The instance is cleared only if it still points here, so destroying an older server leaves a
    // newer one reachable.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cMessageServer::Subscribe(cObject* receiver, cMessageHandler handler, cMessageType type, cObject* source)
{
    // A null source is stored as the server itself, which Send treats as "any sender". The hash is
    // cached with the entry.
    m_subscriptions.Append(cSubscription{type.Hash(), type, cWPtr(source ? source : this), cWPtr(receiver), handler});
}

void cMessageServer::Unsubscribe(cObject* receiver, cMessageType type, cObject* source)
{
    // Maps null to the server so that it compares with the value Subscribe stored for any-sender
    // entries.
    const cObject* wanted = source ? source : this;
    WalkBucket(type, [&](cHashMapIterator<cSubscription>& it) {
        const cSubscription& entry = it.Current();
        // The full key must match, not just the bucket, because other types can share the bucket.
        if (entry.type == type && entry.receiver == receiver && entry.source == wanted) {
            RemoveEntry(it);
            // Stops after the first match, so each call removes at most one of several identical
            // subscriptions.
            return false;
        }
        return true;
    });
}

void cMessageServer::UnsubscribeAnySender(cObject* receiver, cMessageType type)
{
    WalkBucket(type, [&](cHashMapIterator<cSubscription>& it) {
        const cSubscription& entry = it.Current();
        if (entry.type == type && entry.receiver == receiver) {
            RemoveEntry(it);
        }
        // Keeps walking, so every matching entry is removed.
        return true;
    });
}

// The handler may subscribe and so move the bucket's storage: the entry is not touched after
// the call, the iterator keeps its place by index.
void cMessageServer::Send(cObject* payload, cObject* sender, cMessageType type)
{
    // Weak pointers let later handlers see null if an earlier handler destroys the sender or
    // payload.
    const cMessage message{cWPtr(sender), type, cWPtr(payload)};
    WalkBucket(type, [&](cHashMapIterator<cSubscription>& it) {
        const cSubscription& entry = it.Current();
        // Live entries always have a non-null source, so a null sender reaches only the any-sender
        // entries.
        if (entry.type == type && (entry.source == sender || entry.source == this)) {
            cObject* receiver = entry.receiver.Get();
            const cMessageHandler handler = entry.handler;
            handler(receiver, message);
        }
        return true;
    });
}

void cMessageServer::SendRequest(cMessageRequest& request)
{
    // Cleared first, so a request that no handler answers reads 0.
    request.Answer = 0;
    cVariantStack payload;
    payload.Push(ValueType(eValueType::U32), &request.Answer);
    payload.PushObject(request.Subject);
    payload.PushSlot(ValueType(eValueType::String));
    // The type is {this class's index, 0}, and the request itself is the sender.
    Send(&payload, &request, cMessageType{Class()->Index(), 0});
}

cString cMessageServer::DescribeMessageType(cMessageType type)
{
    // Returns null for index 0 or for an index past the last class, which gives the "invalid msg
    // type" text.
    const cClassRecord* record = cClassRegistry::Global().FindClassByIndex(type.a);
    cString text;
    if (record == nullptr) {
        text.SetLiteral("invalid msg type");
        return text;
    }
    const cClassPropertyTable& table = record->Properties();
    cString code;
    // Codes are kept as text, so the signed code is formatted before comparing; for example -3
    // becomes "-3".
    code.Format("%d", type.b);
    for (int32_t i = 0; i < table.MessageTypeCodes().Count(); ++i) {
        if (table.MessageTypeCodes()[i] == code) {
            cString name;
            // Names are stored wide, so they are converted to UTF-8 and printed with an explicit
            // length through %.*s.
            table.MessageTypeNames()[i].ToUTF8(name);
            text.Format("%s: %d - %.*s", record->Name(), type.b, static_cast<int>(name.Length()), name.Text());
            return text;
        }
    }
    text.Format("%s: %d", record->Name(), type.b);
    return text;
}

void cMessageServer::UnlinkEntry(cSubscription& entry)
{
    // Assigning null detaches each weak pointer from its target's list.
    entry.receiver = nullptr;
    entry.source = nullptr;
}

template <typename Visit>
void cMessageServer::WalkBucket(cMessageType type, Visit visit)
{
    // The bucket count is a constant here: a multiplication instead of a division per walk.
    cHashMapIterator<cSubscription> it(m_subscriptions, static_cast<int32_t>(type.Hash() % kSubscriptionBuckets));
    while (it.Next()) {
        const cSubscription& entry = it.Current();
        // An entry is dead once either weak pointer reads null, and it is removed without its
        // handler being called.
        if (!entry.receiver || !entry.source) {
            RemoveEntry(it);
        } else if (!visit(it)) {
            return;
        }
    }
}

void cMessageServer::RemoveEntry(cHashMapIterator<cSubscription>& it)
{
    UnlinkEntry(it.Current());
    // Unlinks before removing, because removal moves the bucket's last entry into this slot.
    it.RemoveCurrent();
}
