// The save data of a player profile: writing and reading its stored components.
#include "engine/online/player_profile.h"

#include "engine/core/io/byte_array.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

#include <cstring>

namespace {

constexpr uint32_t kWrappedWrite = StreamWrite | StreamNoHeader | StreamBinaryObjects | StreamZLib;
constexpr uint32_t kWrappedRead = StreamRead | StreamNoHeader | StreamBinaryObjects | StreamZLib;
constexpr uint32_t kMagicSize = 8;
// The longest wrapped form read from a stream that cannot tell how many bytes it holds.
constexpr int64_t kMaxWrappedBytes = int64_t(64) << 20;
// The least a component record takes: an empty property-type list, one class entry (name
// length, at least one character, id, end of its properties), the end of the class list, and
// the root's number and class id.
constexpr int64_t kLeastRecordBytes = 4 + (4 + 1 + 2 + 4) + 4 + 4 + 2;

bool WritePlain(const cMPtrArray<cPlayerProfileComponent>& components, cStream& target)
{
    cArray<const cObject*> stored;
    for (const cObject* component : components) {
        if (component != nullptr && !cPlayerProfileComponent::IsNotStored(component->GetClass()))
            stored.PushBack(component);
    }
    if (target.Write(kMagicSize, cPlayerProfile::kSaveDataMagic) != kMagicSize ||
        !target.WriteU32(static_cast<uint32_t>(stored.Count())))
        return false;
    for (const cObject* component : stored) {
        cObjectSaver saver;
        if (!saver.SaveBinary(component, target))
            return false;
    }
    return true;
}

}  // namespace

bool cPlayerProfile::WriteSaveData(cStream& stream, bool wrapped) const
{
    if (!wrapped)
        return WritePlain(m_components, stream);
    cMemoryStream deflated;
    if (!deflated.Open(kWrappedWrite) || !WritePlain(m_components, deflated))
        return false;
    deflated.Close();
    const cByteArray& bytes = deflated.GetBytes();
    const auto length = static_cast<uint32_t>(bytes.GetLength());
    return stream.WriteU32(length) && stream.Write(length, bytes.GetData()) == length;
}

bool cPlayerProfile::ReadSaveData(cStream& stream, bool wrapped)
{
    const int32_t before = m_components.Count();
    bool whole = false;
    if (!wrapped) {
        whole = ReadPlainSaveData(stream);
    } else {
        uint32_t length = 0;
        const int64_t left = stream.ReadU32(length) ? stream.GetBytesLeft() : 0;
        cByteArray bytes;
        if (length > 0 && length <= (left >= 0 ? left : kMaxWrappedBytes) && bytes.Resize(length) &&
            stream.Read(length, bytes.GetData()) == length) {
            cFixMemoryStream inflated(bytes.GetData(), length);
            whole = inflated.Open(kWrappedRead) && ReadPlainSaveData(inflated);
        }
    }
    if (!whole)
        m_components.ResizeRange(before);
    return whole;
}

bool cPlayerProfile::ReadPlainSaveData(cStream& stream)
{
    char magic[kMagicSize] = {};
    uint32_t count = 0;
    if (stream.Read(kMagicSize, magic) != kMagicSize || std::memcmp(magic, kSaveDataMagic, kMagicSize) != 0 ||
        !stream.ReadU32(count))
        return false;
    const int64_t left = stream.GetBytesLeft();
    if (left >= 0 && static_cast<int64_t>(count) > left / kLeastRecordBytes)
        return false;
    return ReadComponentRecords(stream, count);
}

bool cPlayerProfile::ReadComponentRecords(cStream& stream, uint32_t count)
{
    m_components.Reserve(m_components.Count() + stream.ReservableCount(count, kLeastRecordBytes));
    cObjectLoader loader;
    for (uint32_t record = 0; record < count; ++record) {
        loader.Begin(stream, kPool);
        uint32_t number = 0;
        const cLoaderClass* entry = nullptr;
        if (!loader.ReadClassTable() || !loader.ReadObjectHeader(number, entry))
            return false;
        // A root of a known class that is not a profile component is refused before it is made.
        if (entry != nullptr && entry->cls != nullptr && !cClassRecord::IsA(cPlayerProfileComponent::Class(), entry->cls))
            return false;
        // Held while the record is read, so that the load's end does not take it for unowned.
        cObject* object = loader.CreateObjectForClass(entry);
        if (object != nullptr)
            object->AddRef();
        const bool valuesRead = loader.ReadProperties(number, object, entry);
        const bool read = loader.Finish(object) == object && valuesRead && !loader.HasError();
        if (object == nullptr) {
            if (!read)
                return false;
            continue;
        }
        if (!read) {
            object->Release();
            return false;
        }
        object->DropRef();
        object->Init();
        if (cPlayerProfileComponent::IsNotStored(object->GetClass()) || !object->IsA(cPlayerProfileComponent::Class())) {
            object->Destroy();
            continue;
        }
        AdoptComponent(static_cast<cPlayerProfileComponent*>(object));
    }
    return true;
}
