/*
 * Numbers message classes with one-byte kinds and converts messages to and from bytes.
 * BuildKindTables fills two process-wide maps that FindKind and FindClass read. Serialize writes
 * the kind, then the saver's compact output. Deserialize reverses this: it creates the object from
 * the kind, limits the loader to message classes and keeps the class's constructed flags before
 * the loaded ones overwrite `flags`. Until the tables are built, or after they are cleared, every
 * kind lookup fails, so nothing can be sent or read.
 */
#include "engine/net/message/net_message.h"

#include "engine/core/containers/hash_map.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/net/transport/net_packet.h"
#include "engine/net/transport/net_pool_object.h"

#include <algorithm>
#include <cstring>
#include <memory>

BRISOLT_REGISTER_CLASS(cNetMessage);
BRISOLT_REGISTER_CLASS(cNetMessageArray);

namespace {

constexpr int32_t kKindBuckets = 31;
// No stream header, root header or class table, so the stream holds only the object body after the
// kind byte.
constexpr uint32_t kWriteFlags = StreamWrite | StreamNoHeader | StreamCompactObjects | StreamNoRootHeader;
constexpr uint32_t kReadFlags = StreamRead | StreamNoHeader | StreamCompactObjects | StreamNoRootHeader;

struct cKindTables {
    cIntHashMap<const cClassRecord*, uint32_t> classOfKind{kKindBuckets, cMemoryManager::GetPool(0)};
    cIntHashMap<uint8_t, const cClassRecord*> kindOfClass{kKindBuckets, cMemoryManager::GetPool(0)};
};

std::unique_ptr<cKindTables>& KindTables()
{
    // Null until BuildKindTables and again after ClearKindTables; FindKind and FindClass then
    // report nothing.
    static std::unique_ptr<cKindTables> tables;
    return tables;
}

}  // namespace

void cNetMessage::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU8>("Flags", &cNetMessage::flags);
}

void cNetMessageArray::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Messages", &cNetMessageArray::messages);
}

void cNetMessageArray::Dispatch()
{
    for (int32_t i = 0; i < messages.Count(); ++i) {
        if (cNetMessage* message = messages[i])
            message->Dispatch();
    }
}

void cNetMessage::BuildKindTables()
{
    cArray<const cClassRecord*> classes;
    cClassRecord::CollectDerived(Class(), classes);
    // Sorting by name makes the numbers independent of registration order: cNetMessage,
    // cNetMessageAck and cNetMessageArray get 0, 1 and 2, since 'c' sorts before 'r' after
    // "cNetMessageA".
    std::sort(classes.begin(), classes.end(),
              [](const cClassRecord* a, const cClassRecord* b) { return std::strcmp(a->Name(), b->Name()) < 0; });
    auto tables = std::make_unique<cKindTables>();
    // A kind is one byte, so classes after the 256th get none; FindKind fails for them, and
    // Serialize returns Failed.
    for (int32_t i = 0; i < classes.Count() && i < 256; ++i) {
        tables->classOfKind.Insert(static_cast<uint32_t>(i), classes[i]);
        tables->kindOfClass.Insert(classes[i], static_cast<uint8_t>(i));
    }
    // The tables are built aside and swapped in whole, freeing any previous ones.
    KindTables() = std::move(tables);
}

void cNetMessage::ClearKindTables()
{
    KindTables().reset();
}

bool cNetMessage::FindKind(const cClassRecord* cls, uint8_t& kind)
{
    const uint8_t* found = KindTables() ? KindTables()->kindOfClass.Find(cls) : nullptr;
    if (found == nullptr)
        return false;
    kind = *found;
    return true;
}

const cClassRecord* cNetMessage::FindClass(uint8_t kind)
{
    return KindTables() ? KindTables()->classOfKind.FindOr(kind, nullptr) : nullptr;
}

NetResult cNetMessage::Serialize(cMemoryStream& stream, const cNetMessage& message)
{
    if (!stream.Open(kWriteFlags))
        return NetResult::Failed;
    uint8_t kind = 0;
    if (!FindKind(message.GetClass(), kind))
        return NetResult::Failed;
    stream.WriteByte(kind);
    cObjectSaver saver;
    if (!saver.SaveBinaryWithoutClassTable(&message, stream))
        return NetResult::Failed;
    stream.Close();
    return stream.GetError() == 0 ? NetResult::OK : NetResult::Failed;
}

NetResult cNetMessage::Deserialize(cNetPacket& packet, cNetMessage*& message)
{
    // Any reference passed in is dropped first, so every failure below leaves `message` null.
    if (message != nullptr)
        message->Release();
    message = nullptr;
    uint8_t kind = 0;
    if (packet.ReadU8(kind) != NetResult::OK)
        return NetResult::Packet_Read_NoData;
    const cClassRecord* cls = FindClass(kind);
    if (cls == nullptr)
        return NetResult::Failed;
    // Reads the packet's bytes in place, from just after the kind byte to the end.
    cFixMemoryStream stream(packet.bytes.GetData() + packet.readPosition, packet.Remaining());
    if (!stream.Open(kReadFlags))
        return NetResult::Failed;
    cObject* made = cClassRecord::CreateInstance(cls, kNetMemoryPool);
    if (made == nullptr)
        return NetResult::Failed;
    made->AddRef();
    if (!made->IsA(Class())) {
        made->Release();
        return NetResult::Failed;
    }
    auto* received = static_cast<cNetMessage*>(made);
    // Taken before loading because the loader overwrites `flags` with the sender's value; a class
    // that defaults to worker delivery still delivers on the worker when sent with flags 0.
    received->m_classFlags = received->flags;
    received->arrivalChannel = packet.Channel();
    cObjectLoader loader;
    // Any nested object whose class is not a message makes the load fail instead of being
    // constructed.
    loader.RestrictClassesTo(Class());
    if (loader.ReadBinaryWithoutClassTable(stream, kNetMemoryPool, received) == nullptr) {
        received->Release();
        return NetResult::Failed;
    }
    // Init runs only on a fully loaded object.
    received->Init();
    message = received;
    return NetResult::OK;
}
