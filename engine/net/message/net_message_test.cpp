/*
 * Tests the kind numbering, the wire layout, round trips, in-order dispatch of arrays, the
 * rejection of unreadable packets, the choice of delivery thread, and decoding while another
 * thread loads a file. The classes registered here join the kind tables: a test message with
 * several property types, one whose name sorts between the two base classes, one that defaults to
 * worker delivery, and a plain object that is no message. Most tests serialise a message, wrap the
 * bytes in a Data packet through DataPacket and read it back with Deserialize, with gExecuted
 * recording each Execute.
 */
#include "engine/net/message/net_message.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/string.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/transport/net_packet.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
// Cleared in SetUp, so each test sees only its own executions.
std::vector<int32_t> gExecuted;     // Count of each executed test message, in order
// Counts stranger constructions, so a test can prove a packet never made one.
std::atomic<int32_t> gStrangersMade{0};
}  // namespace

// A message with an int, a string and an array of ints; executing it logs its Count.
class cNetTestMessage : public cNetMessage {
    BRISOLT_CLASS(cNetTestMessage, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyInt>("Count", &cNetTestMessage::count);
        declare.Add<cPropertyString>("Name", &cNetTestMessage::name);
        declare.Add<cPropertyS32Array>("Values", &cNetTestMessage::values);
        declare.Add<cPropertyMPtr>("Attachment", &cNetTestMessage::attachment);
    }
    ~cNetTestMessage() override
    {
        // The attachment belongs to the message and is destroyed with it.
        if (attachment != nullptr)
            attachment->Destroy();
    }
    void Execute() override { gExecuted.push_back(count); }

    int32_t count = 0;
    cString name;
    cArray<int32_t> values;
    cObject* attachment = nullptr;
};
BRISOLT_REGISTER_CLASS(cNetTestMessage);

// Sorts between cNetMessage and cNetMessageArray.
class cNetMessageAck : public cNetMessage {
    BRISOLT_CLASS(cNetMessageAck, cNetMessage);
};
BRISOLT_REGISTER_CLASS(cNetMessageAck);

// A message its class delivers on the receiving worker.
class cNetTestUrgentMessage : public cNetMessage {
    BRISOLT_CLASS(cNetTestUrgentMessage, cNetMessage);

public:
    // This constructed value is what DeliversOnWorker reads on the receiver, whatever flags the
    // sender wrote.
    cNetTestUrgentMessage() { flags = kDeliverOnWorker; }
};
BRISOLT_REGISTER_CLASS(cNetTestUrgentMessage);

// Not a message: a peer must never get one made.
class cNetTestStranger : public cObject {
    BRISOLT_CLASS(cNetTestStranger, cObject);

public:
    cNetTestStranger() { gStrangersMade.fetch_add(1); }
};
BRISOLT_REGISTER_CLASS(cNetTestStranger);

namespace {

class NetMessage : public NetMessageSuite {
protected:
    void SetUp() override { gExecuted.clear(); }

    template <typename T>
    static T* Make()
    {
        // Made with one reference, which each test gives back through Release.
        auto* message = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        message->AddRef();
        return message;
    }

    static std::vector<uint8_t> Serialized(const cNetMessage& message)
    {
        cMemoryStream stream;
        EXPECT_EQ(cNetMessage::Serialize(stream, message), NetResult::OK);
        const cByteArray& bytes = stream.GetBytes();
        return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
    }

    // A Data packet: header, target -2, then the bytes; read position after the target.
    static void DataPacket(cNetPacket& packet, const std::vector<uint8_t>& body)
    {
        packet.WriteHeader(static_cast<uint8_t>(NetPacketType::Data), 0, 1);
        // -2 as a u32 is 0xFFFFFFFE, written little-endian as FE FF FF FF.
        packet.WriteU32(static_cast<uint32_t>(-2));
        packet.WriteBytes(body.data(), static_cast<uint32_t>(body.size()));
        // Skips the header and the 4-byte target, so Deserialize starts at the kind byte.
        packet.readPosition = kNetPacketHeaderSize + 4;
    }

    static uint8_t KindOf(const cClassRecord* cls)
    {
        // 255 is what the caller gets if the lookup fails, alongside the failed expectation.
        uint8_t kind = 255;
        EXPECT_TRUE(cNetMessage::FindKind(cls, kind)) << cls->Name();
        return kind;
    }
};

TEST_F(NetMessage, KindsFollowTheSortedClassNames)
{
    EXPECT_EQ(KindOf(cNetMessage::Class()), 0);
    EXPECT_EQ(KindOf(cNetMessageAck::Class()), 1) << "sorts between the two base classes";
    // "Array" sorts after "Ack", so the array class lands at 2 instead of 1.
    EXPECT_EQ(KindOf(cNetMessageArray::Class()), 2) << "moved up by the class sorting before it";
    EXPECT_EQ(cNetMessage::FindClass(2), cNetMessageArray::Class());
    EXPECT_EQ(cNetMessage::FindClass(200), nullptr);
    uint8_t kind = 0;
    EXPECT_FALSE(cNetMessage::FindKind(cNetTestStranger::Class(), kind));
}

TEST_F(NetMessage, ADataPacketCarriesTheKindThenTheObjectBigEndian)
{
    cNetTestMessage* message = Make<cNetTestMessage>();
    message->count = 0x01020304;
    std::vector<uint8_t> body = Serialized(*message);
    message->Release();
    ASSERT_GE(body.size(), 6u);
    EXPECT_EQ(body[0], KindOf(cNetTestMessage::Class()));
    // 10 is kGroupable 2 plus kDeferred 8, written before Count.
    EXPECT_EQ(body[1], 10) << "Flags, the default 2 | 8";
    // Count 0x01020304 comes out big-endian as 1, 2, 3, 4.
    EXPECT_EQ((std::vector<uint8_t>(body.begin() + 2, body.begin() + 6)), (std::vector<uint8_t>{1, 2, 3, 4}));

    cNetPacket packet;
    DataPacket(packet, body);
    // 17 bytes: the 12-byte header, the 4-byte target and the kind.
    const std::vector<uint8_t> head(packet.bytes.GetData(), packet.bytes.GetData() + 17);
    EXPECT_EQ(head, (std::vector<uint8_t>{0, 0, 22, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, body[0]}))
        << "header, target -2 little-endian, kind";
}

TEST_F(NetMessage, AMessageWithIntStringAndArrayRoundTrips)
{
    cNetTestMessage* sent = Make<cNetTestMessage>();
    sent->count = -7;
    sent->name.AssignCStr("grid ready");
    // 1 << 30 checks that a value using the high bits survives.
    for (int32_t v : {5, -1, 1 << 30})
        sent->values.PushBack(v);
    // kDeliverWhileHeld plus kGroupable; the round trip keeps the sent flags.
    sent->flags = 3;
    cNetPacket packet;
    DataPacket(packet, Serialized(*sent));
    sent->Release();

    cNetMessage* received = nullptr;
    ASSERT_EQ(cNetMessage::Deserialize(packet, received), NetResult::OK);
    ASSERT_TRUE(received->IsA(cNetTestMessage::Class()));
    auto* message = static_cast<cNetTestMessage*>(received);
    EXPECT_EQ(message->count, -7);
    EXPECT_STREQ(message->name.CStr(), "grid ready");
    ASSERT_EQ(message->values.Count(), 3);
    EXPECT_EQ(message->values[2], 1 << 30);
    EXPECT_EQ(message->flags, 3);
    // A count of 1 shows the caller holds exactly the reference Deserialize made.
    EXPECT_EQ(message->RefCount(), 1);
    received->Release();
}

TEST_F(NetMessage, AnArrayOfThreeDispatchesInOrder)
{
    cNetMessageArray* array = Make<cNetMessageArray>();
    for (int32_t count : {3, 1, 2}) {
        auto* message = static_cast<cNetTestMessage*>(cClassRecord::CreateInstance(cNetTestMessage::Class(), 0));
        message->count = count;
        array->messages.PushBack(message);
    }
    cNetPacket packet;
    DataPacket(packet, Serialized(*array));
    array->Release();

    cNetMessage* received = nullptr;
    ASSERT_EQ(cNetMessage::Deserialize(packet, received), NetResult::OK);
    received->Dispatch();
    received->Release();
    // Dispatch follows the array's order, not the sorted order of the counts.
    EXPECT_EQ(gExecuted, (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(NetMessage, UnreadablePacketsGiveTheirResultAndNoMessage)
{
    // Each case hands in a fresh reference to `held`, which Deserialize must release even when it
    // fails.
    cNetMessage* held = Make<cNetMessage>();
    struct Case {
        std::vector<uint8_t> body;
        NetResult result;
        const char* why;
    };
    // The three cases fail at different points: no kind byte, kind 250 with no class, and a known
    // kind whose object ends after the flags and one byte of the 4-byte Count.
    const std::vector<Case> cases = {
        {{}, NetResult::Packet_Read_NoData, "the packet ends after the target"},
        {{250, 10}, NetResult::Failed, "a kind without class"},
        {{KindOf(cNetTestMessage::Class()), 10, 0}, NetResult::Failed, "the object is cut short"},
    };
    for (const Case& c : cases) {
        cNetPacket packet;
        DataPacket(packet, c.body);
        cNetMessage* message = held;
        if (message != nullptr)
            message->AddRef();
        EXPECT_EQ(cNetMessage::Deserialize(packet, message), c.result) << c.why;
        EXPECT_EQ(message, nullptr) << c.why;
    }
    // A count of 1 means all three references handed in were released.
    EXPECT_EQ(held->RefCount(), 1) << "the references given in were released";
    held->Release();
}

TEST_F(NetMessage, AnObjectThatIsNoMessageIsNeverMadeFromAPacket)
{
    cNetTestMessage* sent = Make<cNetTestMessage>();
    sent->attachment = cClassRecord::CreateInstance(cNetTestStranger::Class(), 0);
    sent->attachment->MarkMemberOwned();
    cNetPacket packet;
    DataPacket(packet, Serialized(*sent));
    sent->Release();
    // Reset after the attachment was made, so only constructions during Deserialize count.
    gStrangersMade = 0;

    cNetMessage* received = nullptr;
    EXPECT_EQ(cNetMessage::Deserialize(packet, received), NetResult::Failed);
    EXPECT_EQ(received, nullptr);
    // Zero shows the loader refused the stranger's class before constructing it.
    EXPECT_EQ(gStrangersMade.load(), 0);
}

TEST_F(NetMessage, TheDeliveryThreadComesFromTheLocalClassNotTheWire)
{
    struct Case {
        const cClassRecord* cls;
        uint8_t wireFlags;
        bool onWorker;
    };
    // The test message sent with flag 4 still stays off the worker, and the urgent one sent with 0
    // still goes on it.
    for (const Case& c : {Case{cNetTestMessage::Class(), 4, false}, Case{cNetTestUrgentMessage::Class(), 0, true}}) {
        auto* sent = static_cast<cNetMessage*>(cClassRecord::CreateInstance(c.cls, 0));
        sent->AddRef();
        sent->flags = c.wireFlags;
        cNetPacket packet;
        DataPacket(packet, Serialized(*sent));
        sent->Release();
        cNetMessage* received = nullptr;
        ASSERT_EQ(cNetMessage::Deserialize(packet, received), NetResult::OK) << c.cls->Name();
        // The wire value is kept in `flags` while delivery ignores it.
        EXPECT_EQ(received->flags, c.wireFlags) << "the wire keeps the value";
        EXPECT_EQ(received->DeliversOnWorker(), c.onWorker) << c.cls->Name();
        received->Release();
    }
}

// A worker decoding messages while another thread loads an object file: the loads take turns.
TEST_F(NetMessage, DecodingBesideAFileLoadOnAnotherThread)
{
    cNetTestMessage* sent = Make<cNetTestMessage>();
    sent->name.AssignCStr("shared text");
    const std::vector<uint8_t> body = Serialized(*sent);
    cMemoryStream file;
    // Saved in the full binary form with headers, unlike a message body.
    ASSERT_TRUE(file.Open(StreamWrite | StreamBinaryObjects));
    cObjectSaver saver;
    ASSERT_TRUE(saver.SaveBinary(sent, file));
    file.Close();
    sent->Release();

    std::atomic<bool> failed{false};
    // Decodes 200 messages while the main thread loads the file 200 times, so loads on both
    // threads run side by side.
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            cNetPacket packet;
            DataPacket(packet, body);
            cNetMessage* received = nullptr;
            if (cNetMessage::Deserialize(packet, received) != NetResult::OK)
                failed = true;
            else
                received->Release();
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Reopening for reading starts every load at the beginning of the same bytes.
        ASSERT_TRUE(file.Open(StreamRead));
        cObjectLoader loader;
        cObject* loaded = loader.LoadFromStream(0, file, nullptr);
        ASSERT_NE(loaded, nullptr);
        // AddRef then Release frees the loaded object before the next turn.
        loaded->AddRef();
        loaded->Release();
    }
    worker.join();
    // Every decode on the worker thread must have succeeded despite the concurrent loads.
    EXPECT_FALSE(failed.load());
}

}  // namespace
