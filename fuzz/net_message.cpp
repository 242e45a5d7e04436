// Net messages decoded from the body of a Data packet (the input: kind byte, then the object),
// with test message classes holding numbers, text, arrays, a nested object and nested
// messages. Nothing that is not a net message may be made.

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/text/string.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_packet.h"
#include "fuzz/support/net_fuzz_support.h"

#include <cstddef>
#include <cstdint>

class cFuzzMessage : public cNetMessage {
    BRISOLT_CLASS(cFuzzMessage, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyInt>("Count", &cFuzzMessage::count);
        declare.Add<cPropertyString>("Name", &cFuzzMessage::name);
        declare.Add<cPropertyS32Array>("Values", &cFuzzMessage::values);
        declare.Add<cPropertyMPtr>("Attachment", &cFuzzMessage::attachment);
    }
    ~cFuzzMessage() override
    {
        if (attachment != nullptr)
            attachment->Destroy();
    }

    int32_t count = 0;
    cString name;
    cArray<int32_t> values;
    cObject* attachment = nullptr;
};
BRISOLT_REGISTER_CLASS(cFuzzMessage);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzNetMessagesReady() || size > 70000)
        return 0;
    cNetPacket packet;
    packet.WriteHeader(static_cast<uint8_t>(NetPacketType::Data), 0, 1);
    packet.WriteBytes(data, static_cast<uint32_t>(size));
    packet.readPosition = kNetPacketHeaderSize;
    cNetMessage* message = nullptr;
    if (cNetMessage::Deserialize(packet, message) == NetResult::OK) {
        message->Dispatch();
        message->Release();
    }
    return 0;
}
