/*
 * These tests drive a real cMessageServer. Each receiver is a cListener that appends its name to
 * the fixture's log and can run an action inside its handler, so each test compares the exact
 * sequence of deliveries. Table-driven tests build a fresh server for every case, so no entries
 * carry over between rows. Other tests destroy receivers, senders or payloads around a dispatch
 * and use WeakPtrHead to check that dead entries were purged and unlinked. The rest cover the
 * SendRequest payload layout, DescribeMessageType text and the lifetime of Instance.
 */
#include "engine/core/messages/message_server.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_message_type.h"
#include "engine/core/reflection/variant_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

// These two distinct keys share a bucket, which lets tests check that walks compare the full key
// and that purging reaches entries of other types.
constexpr cMessageType kPing{1, 19};
constexpr cMessageType kPong{2, 0};     // same hash (38) and bucket as kPing

// Records every delivery as "name" in the test's log; an optional action runs inside the handler.
class cListener : public cObject {
public:
    // The log is not owned. The fixture or the test case keeps it alive longer than any listener.
    cListener(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}

    static void Handle(cObject* receiver, const cMessage& message)
    {
        // The cast holds only because every entry that uses Handle was subscribed with a cListener
        // receiver.
        auto* self = static_cast<cListener*>(receiver);
        self->m_log->push_back(self->m_name);
        // The action runs after this name is logged, so any nested deliveries appear after it.
        if (self->action) {
            self->action(message);
        }
    }

    std::function<void(const cMessage&)> action;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class MessageServer : public ::testing::Test {
protected:
    cListener* Listener(const char* name)
    {
        // Listeners are owned by the fixture; unique_ptr keeps each address stable while the
        // vector grows.
        listeners.push_back(std::make_unique<cListener>(name, &log));
        return listeners.back().get();
    }
    void Subscribe(cListener* listener, cMessageType type, cObject* source = nullptr)
    {
        server.Subscribe(listener, &cListener::Handle, type, source);
    }
    // The deliveries of one send, then an empty log.
    std::vector<std::string> Send(cMessageType type, cObject* sender, cObject* payload = nullptr)
    {
        log.clear();
        server.Send(payload, sender, type);
        // Returns the deliveries and leaves the log empty in a single step.
        return std::exchange(log, {});
    }

    // Members are destroyed in reverse order, so the senders and listeners go before the server
    // and its entries are dead when it is destroyed.
    cMessageServer server;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<cListener>> listeners;
    cObject senderS;
    cObject senderT;
};

using Deliveries = std::vector<std::string>;

TEST_F(MessageServer, SendCallsTheMatchingSubscriptionsInSubscriptionOrder)
{
    struct cSubscriptionRow {
        const char* receiver;
        cMessageType type;
        char source;    // 0 any sender, 'S' or 'T'
    };
    struct {
        std::vector<cSubscriptionRow> subscriptions;
        cMessageType type;
        char sender;    // 0 none
        Deliveries expected;
        const char* why;
    } const cases[] = {
        {{{"A", kPing, 0}, {"B", kPing, 0}}, kPing, 'S', {"A", "B"}, "any sender, in subscription order"},
        {{{"A", kPing, 'S'}}, kPing, 'T', {}, "filtered on S: T's message is not delivered"},
        {{{"A", kPing, 'S'}}, kPing, 'S', {"A"}, "filtered on S: S's message is delivered"},
        {{{"A", kPing, 0}, {"B", kPing, 'S'}, {"C", kPing, 0}}, kPing, 'S', {"A", "B", "C"}, "filters keep the order"},
        {{{"A", kPing, 0}, {"B", kPing, 'S'}}, kPing, 0, {"A"}, "no sender: only the any-sender entries"},
        {{{"A", kPing, 0}, {"B", kPong, 0}}, kPong, 'S', {"B"}, "one bucket, told apart by the key"},
        {{{"A", kPing, 0}, {"A", kPing, 0}}, kPing, 'S', {"A", "A"}, "subscribing twice delivers twice"},
        {{{"A", kPing, 0}}, cMessageType{1, 20}, 'S', {}, "nothing subscribed: nothing happens"},
    };
    for (const auto& c : cases) {
        // A fresh server per case keeps each row's subscriptions apart from the others.
        cMessageServer fresh;
        std::vector<std::unique_ptr<cListener>> receivers;
        for (const cSubscriptionRow& row : c.subscriptions) {
            receivers.push_back(std::make_unique<cListener>(row.receiver, &log));
            // 'S' and 'T' map to the fixture's two senders, and 0 maps to null, meaning any
            // sender.
            cObject* source = row.source == 'S' ? &senderS : row.source == 'T' ? &senderT : nullptr;
            fresh.Subscribe(receivers.back().get(), &cListener::Handle, row.type, source);
        }
        log.clear();
        fresh.Send(nullptr, c.sender == 'S' ? &senderS : nullptr, c.type);
        EXPECT_EQ(log, c.expected) << c.why;
    }
}

TEST_F(MessageServer, HandlersReceiveSenderTypeAndPayload)
{
    cListener* a = Listener("A");
    Subscribe(a, kPing);
    cObject payload;
    a->action = [&](const cMessage& message) {
        EXPECT_EQ(message.sender.Get(), &senderS);
        EXPECT_EQ(message.type, kPing);
        EXPECT_EQ(message.payload.Get(), &payload);
    };
    EXPECT_EQ(Send(kPing, &senderS, &payload), Deliveries{"A"});
}

// Checks that a key parsed from the text of a message-type property is the same key that
// subscribers and Send use.
TEST_F(MessageServer, AKeyDeclaredAsAMessageTypePropertyIsTheKeySentBy)
{
    class cTrigger : public cObject {
    public:
        cMessageType message{-1, -1};
    };
    // Called before any class index is read for the expected key.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cPropertyMessageType property("Message", &cTrigger::message);
    cTrigger trigger;
    // -1 is the element index used for a member that is not an array.
    property.FromString(&trigger, -1, cStringW(u"cMessageServer:3"));
    const cMessageType expected{cMessageServer::Class()->Index(), 3};
    ASSERT_EQ(trigger.message, expected) << "the text names the class and code";

    cListener* a = Listener("A");
    Subscribe(a, expected);
    EXPECT_EQ(Send(trigger.message, &senderS), Deliveries{"A"}) << "the stored key reaches its subscriber";
}

// Each case starts with three entries: two any-sender entries for a, then one for "A(S)" filtered
// on S. The remover is applied to both listeners. In the first case, Unsubscribe(a) removes a's
// first entry, and the last entry "A(S)" moves into its slot. Unsubscribe(filtered) with no source
// looks for an any-sender entry, finds none and removes nothing, which leaves "A(S)", "A".
TEST_F(MessageServer, UnsubscribeRemovesOnlyTheNamedEntries)
{
    struct {
        std::function<void(cMessageServer&, cListener*)> remove;
        Deliveries expected;
        const char* why;
    } const cases[] = {
        {[](cMessageServer& s, cListener* a) { s.Unsubscribe(a, kPing); }, {"A(S)", "A"},
         "the first any-sender entry only; the last entry fills its place"},
        {[&](cMessageServer& s, cListener* a) { s.Unsubscribe(a, kPing, &senderS); }, {"A", "A"},
         "the entry filtered on S only"},
        {[&](cMessageServer& s, cListener* a) { s.Unsubscribe(a, kPing, &senderT); }, {"A", "A", "A(S)"},
         "no entry for T: nothing removed"},
        {[](cMessageServer& s, cListener* a) { s.Unsubscribe(a, kPong); }, {"A", "A", "A(S)"},
         "another key of the bucket: nothing removed"},
        {[](cMessageServer& s, cListener* a) { s.UnsubscribeAnySender(a, kPing); }, {},
         "every entry of the receiver for the key"},
    };
    for (const auto& c : cases) {
        cMessageServer fresh;
        cListener a("A", &log);
        cListener filtered("A(S)", &log);
        fresh.Subscribe(&a, &cListener::Handle, kPing);
        fresh.Subscribe(&a, &cListener::Handle, kPing);
        fresh.Subscribe(&filtered, &cListener::Handle, kPing, &senderS);
        // The same remover runs for both receivers, so each case shows its effect on an unfiltered
        // and a filtered entry.
        c.remove(fresh, &a);
        c.remove(fresh, &filtered);
        log.clear();
        fresh.Send(nullptr, &senderS, kPing);
        EXPECT_EQ(log, c.expected) << c.why;
    }
}

// Outer ping: A runs and sends nested messages from T. The nested ping reaches A and then B, and
// the nested pong reaches B. The outer walk then resumes at B, which gives A, A, B, B, B.
TEST_F(MessageServer, AHandlerMaySendAndTheOuterDispatchGoesOn)
{
    cListener* a = Listener("A");
    cListener* b = Listener("B");
    Subscribe(a, kPing);
    Subscribe(b, kPing);
    Subscribe(b, kPong);
    int depth = 0;
    a->action = [&](const cMessage&) {
        // The depth guard stops A from sending again when the nested ping reaches it, which would
        // otherwise recurse without end.
        if (depth++ == 0) {
            server.Send(nullptr, &senderT, kPing);
            server.Send(nullptr, &senderT, kPong);
        }
    };
    EXPECT_EQ(Send(kPing, &senderS), (Deliveries{"A", "A", "B", "B", "B"}))
        << "outer A, nested ping A B, nested pong B, then outer B";
}

// The actor changes the subscriptions once, during the first send. The second send shows which
// entries are left and in what order.
TEST_F(MessageServer, SubscriptionsChangedDuringADispatchAreDeliveredOnceOrNotAtAll)
{
    struct {
        const char* actor;      // whose handler changes the subscriptions, once
        const char* removed;    // whose entry it removes, or null
        bool subscribesD;       // it subscribes D to the same key
        Deliveries first;
        Deliveries second;
        const char* why;
    } const cases[] = {
        {"A", "A", false, {"A", "C", "B"}, {"C", "B"}, "itself: the last entry takes its place and is still delivered"},
        {"B", "B", false, {"A", "B", "C"}, {"A", "C"}, "itself in the middle"},
        {"C", "C", false, {"A", "B", "C"}, {"A", "B"}, "itself, the last one"},
        {"A", "C", false, {"A", "B"}, {"A", "B"}, "a later entry is not reached"},
        {"C", "A", false, {"A", "B", "C"}, {"B", "C"}, "an earlier entry: the walk keeps its place"},
        {"B", nullptr, true, {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, "an entry added during the dispatch is reached"},
    };
    for (const auto& c : cases) {
        cMessageServer fresh;
        std::map<std::string, std::unique_ptr<cListener>> named;
        for (const char* name : {"A", "B", "C", "D"}) {
            named[name] = std::make_unique<cListener>(name, &log);
        }
        for (const char* name : {"A", "B", "C"}) {
            fresh.Subscribe(named[name].get(), &cListener::Handle, kPing);
        }
        bool done = false;
        named[c.actor]->action = [&](const cMessage&) {
            // exchange sets the flag and returns its old value, so the action runs only on the
            // actor's first delivery, even across both sends.
            if (std::exchange(done, true)) {
                return;
            }
            if (c.removed) {
                fresh.Unsubscribe(named[c.removed].get(), kPing);
            }
            if (c.subscribesD) {
                fresh.Subscribe(named["D"].get(), &cListener::Handle, kPing);
            }
        };
        log.clear();
        fresh.Send(nullptr, &senderS, kPing);
        EXPECT_EQ(log, c.first) << c.why;
        log.clear();
        fresh.Send(nullptr, &senderS, kPing);
        EXPECT_EQ(log, c.second) << c.why << " (next send)";
    }
}

// Deleting a receiver nulls only its weak pointer. The entry's filter pointer stays linked into
// S's list until a walk purges the entry.
TEST_F(MessageServer, EntriesOfADestroyedReceiverOrSenderArePurgedUncalled)
{
    auto* gone = new cListener("gone", &log);
    cListener* stays = Listener("stays");
    server.Subscribe(gone, &cListener::Handle, kPing, &senderS);
    Subscribe(stays, kPing);
    delete gone;
    ASSERT_NE(senderS.WeakPtrHead(), nullptr) << "the dead entry still filters on S";
    EXPECT_EQ(Send(kPing, &senderS), Deliveries{"stays"});
    EXPECT_EQ(senderS.WeakPtrHead(), nullptr) << "the dead entry was purged and unlinked";

    auto* source = new cObject();
    cListener* filtered = Listener("filtered");
    Subscribe(filtered, kPong, source);
    delete source;
    ASSERT_NE(filtered->WeakPtrHead(), nullptr);
    // T's pong matches nothing live. The walk still purges the entry whose filter died, without
    // calling it.
    EXPECT_EQ(Send(kPong, &senderT), Deliveries{});
    EXPECT_EQ(filtered->WeakPtrHead(), nullptr) << "an entry whose sender filter died is purged";
}

TEST_F(MessageServer, UnsubscribePurgesDeadEntriesOfTheBucket)
{
    auto* gone = new cListener("gone", &log);
    server.Subscribe(gone, &cListener::Handle, kPong, &senderS);
    delete gone;
    // An unsubscribe for kPing walks the bucket it shares with kPong and purges the dead kPong
    // entry there.
    server.UnsubscribeAnySender(Listener("other"), kPing);
    EXPECT_EQ(senderS.WeakPtrHead(), nullptr) << "kPing shares kPong's bucket";
}

TEST_F(MessageServer, AHandlerMayDestroyTheSenderAndPayload)
{
    cListener* a = Listener("A");
    cListener* b = Listener("B");
    Subscribe(a, kPing);
    Subscribe(b, kPing);
    auto* sender = new cObject();
    auto* payload = new cObject();
    // A destroys both objects during the dispatch. B is still delivered afterwards and sees both
    // weak pointers read null.
    a->action = [&](const cMessage&) {
        delete sender;
        delete payload;
    };
    b->action = [](const cMessage& message) {
        EXPECT_EQ(message.sender.Get(), nullptr);
        EXPECT_EQ(message.payload.Get(), nullptr);
    };
    EXPECT_EQ(Send(kPing, sender, payload), (Deliveries{"A", "B"}));
}

TEST_F(MessageServer, SendRequestAsksWithTheRequestAsSenderAndTakesTheAnswer)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cMessageType request{cMessageServer::Class()->Index(), 0};
    cListener* answerer = Listener("answerer");
    Subscribe(answerer, request);
    cObject subject;
    cMessageRequest question;
    // Set to a non-zero value so the assertion inside the handler shows that SendRequest cleared
    // it.
    question.Answer = 99;
    question.Subject = &subject;
    answerer->action = [&](const cMessage& message) {
        ASSERT_EQ(message.sender.Get(), &question);
        auto* payload = static_cast<cVariantStack*>(message.payload.Get());
        ASSERT_EQ(payload->Count(), 3);
        EXPECT_STREQ(payload->TypeAt(0).name, "u32");
        EXPECT_EQ(*static_cast<const uint32_t*>(payload->ValueAt(0)), 0u) << "the answer is cleared first";
        EXPECT_STREQ(payload->TypeAt(1).name, "cWPtr");
        EXPECT_EQ(static_cast<const cWPtr*>(payload->ValueAt(1))->Get(), &subject);
        EXPECT_STREQ(payload->TypeAt(2).name, "cString");
        EXPECT_TRUE(static_cast<const cString*>(payload->ValueAt(2))->IsEmpty());
        // The answer is written through the message's sender, which is the request.
        static_cast<cMessageRequest*>(message.sender.Get())->Answer = 1234;
    };
    server.SendRequest(question);
    EXPECT_EQ(log, Deliveries{"answerer"});
    EXPECT_EQ(question.Answer, 1234u);

    question.Answer = 5;
    server.UnsubscribeAnySender(answerer, request);
    server.SendRequest(question);
    // The field was 5 before the call and no handler remains, so this checks that the clearing
    // happens without any reply.
    EXPECT_EQ(question.Answer, 0u) << "unanswered: the answer stays cleared";
}

// A class that names two of its message codes.
class cNamingSender : public cObject {
    BRISOLT_CLASS(cNamingSender, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        record.Properties().AddMessageTypeName(0, u"Revive");
        // The non-ASCII name checks the UTF-8 conversion, and the negative code checks that signed
        // codes are matched.
        record.Properties().AddMessageTypeName(-3, u"Pr\u00e9Start");
    }
};
BRISOLT_REGISTER_CLASS(cNamingSender);

TEST(MessageType, DescribeNamesTheClassCodeAndCodeName)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const int32_t index = cMessageServer::Class()->Index();
    const int32_t naming = cNamingSender::Class()->Index();
    struct {
        cMessageType type;
        const char* expected;
        const char* why;
    } const cases[] = {
        {{index, 3}, "cMessageServer: 3", "class name and code"},
        {{index, -1}, "cMessageServer: -1", "codes are signed"},
        {{naming, 0}, "cNamingSender: 0 - Revive", "a named code adds its name"},
        {{naming, -3}, "cNamingSender: -3 - Pr\xC3\xA9Start", "the name in UTF-8"},
        {{naming, 1}, "cNamingSender: 1", "a code the class does not name"},
        {{0, 3}, "invalid msg type", "indices start at 1"},
        {{cClassRegistry::Global().NextClassIndex(), 0}, "invalid msg type", "past the last class"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(cMessageServer::DescribeMessageType(c.type).CStr(), c.expected) << c.why;
    }
}

TEST(MessageServerInstance, TheServerIsReachableWhileItExists)
{
    // Expects no other server to be alive at this point in the run.
    EXPECT_EQ(cMessageServer::Instance(), nullptr);
    {
        cMessageServer server;
        EXPECT_EQ(cMessageServer::Instance(), &server);
    }
    EXPECT_EQ(cMessageServer::Instance(), nullptr);
}

}  // namespace
