/*
 * Writes the object graph reachable from a root to a binary stream. Save resets the saver and
 * sizes a per-class use table from the class registry. Collect then walks owned and shared object
 * properties depth first, numbering each object once and marking the classes and property kinds it
 * meets. Count tallies owning and non-owning references, the optional class table is written, and
 * WriteObjectBinary writes the root. Object values are written with a one-byte tag through
 * WriteOwnedObject, WriteSharedObject and WriteObjectReference; these find only objects that
 * Collect added.
 */
#include "engine/core/serialization/object_saver.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/core/serialization/property_all.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cObjectSaver);

namespace {

constexpr int32_t kSavedObjectBuckets = 4091;
// Tags before an object value: None for null (or an uncollected reference), Number followed by a
// U32 object number, Record followed by a full object.
constexpr uint8_t kTagNone = 0;
constexpr uint8_t kTagNumber = 1;
constexpr uint8_t kTagRecord = 2;

bool WriteText(cStream& stream, const char* text)
{
    // Length prefix as U32, then the bytes without a terminator; a short write of either part
    // fails.
    const auto length = static_cast<uint32_t>(std::strlen(text));
    return stream.WriteU32(length) && stream.Write(length, text) == length;
}

// Object-valued properties whose objects belong to the graph (owned or shared).
bool HoldsGraphObjects(const cProperty& property)
{
    // Reference properties are left out, so the walk follows only values the graph owns or shares;
    // unlike Count, global properties are not excluded here.
    return (property.Flags() & (kPropertyObject | kPropertyReference)) == kPropertyObject;
}

}  // namespace

cObjectSaver::cObjectSaver() : m_objects(kSavedObjectBuckets, cMemoryManager::GetPool(0)) {}

cObjectSaver::~cObjectSaver() = default;

bool cObjectSaver::SaveBinary(const cObject* root, cStream& stream)
{
    return Save(root, stream, true);
}

bool cObjectSaver::SaveBinaryWithoutClassTable(const cObject* root, cStream& stream)
{
    return Save(root, stream, false);
}

bool cObjectSaver::Save(const cObject* root, cStream& stream, bool classTable)
{
    m_stream = &stream;
    m_failed = false;
    // Numbers come from a pre-increment, so the root gets 1 and 0 stays free to mean "not
    // numbered" in a record header.
    m_counter = 0;
    m_objects.Destroy();
    m_classUse.Clear();
    const int32_t classCount = cClassRegistry::Global().NextClassIndex();
    if (root == nullptr || !m_classUse.Reserve(classCount)) {
        return false;
    }
    // Every class starts unused; Mark only ever raises an entry.
    for (int32_t i = 0; i < classCount; ++i) {
        m_classUse.PushBack(kUnused);
    }
    stream.SetObjectPool(root->PoolIndex());
    Collect(root);
    Count(root, true);
    if (classTable && !WriteClassTable()) {
        m_failed = true;
    }
    // The root is written with isRoot set, so StreamNoRootHeader can drop its header.
    WriteObjectBinary(Find(root), root, true);
    m_objects.Destroy();
    return !m_failed && stream.GetError() == StreamErrorNone;
}

cObjectSaver::cEntry* cObjectSaver::Find(const cObject* object) const
{
    return const_cast<cHashMap<cEntry>&>(m_objects).FindFirst(
        HashMapKeyHash(object), [object](const cEntry& entry) { return entry.object == object; });
}

void cObjectSaver::Mark(const cClassRecord* cls, uint8_t use)
{
    const int32_t index = cls->Index();
    // Index 0 is skipped, as in WriteClassTable, and a lower use never overwrites a higher one.
    if (index > 0 && index < m_classUse.Count() && m_classUse[index] < use) {
        m_classUse[index] = use;
    }
}

void cObjectSaver::CollectClass(const cClassRecord* cls)
{
    Mark(cls, kClassNamed);
}

// Depth first from the root: every owned or shared object once, numbered in order met.
void cObjectSaver::Collect(const cObject* object)
{
    if (Find(object) != nullptr) {
        return;
    }
    // In StreamWriterOption mode every entry starts with one non-owning reference, so every record
    // header carries its number.
    const uint32_t nonOwning = (m_stream->GetMode() & StreamWriterOption) != 0 ? 1 : 0;
    if (m_objects.Append(cEntry{HashMapKeyHash(object), object, 0, nonOwning, ++m_counter, false}) == nullptr) {
        m_failed = true;
        return;
    }
    const cClassRecord* cls = object->GetClass();
    Mark(cls, kClassSaved);
    for (const cProperty* property : cls->Properties().Stored()) {
        Mark(property->GetClass(), kKindUsed);
    }
    for (const cProperty* property : cls->Properties().Stored()) {
        if ((property->Flags() & kPropertyClasses) != 0) {
            property->CollectClasses(object, *this);
        }
        if (!HoldsGraphObjects(*property)) {
            continue;
        }
        // Arrays are walked per element; a single value is read with index -1.
        const int32_t count = property->IsArray() ? property->GetCount(object) : 1;
        for (int32_t i = 0; i < count; ++i) {
            if (const cObject* held = property->GetObject(object, property->IsArray() ? i : -1)) {
                Collect(held);
            }
        }
    }
}

// How each collected object is referred to; only the first owning reference walks on.
void cObjectSaver::Count(const cObject* object, bool owning)
{
    cEntry* entry = Find(object);
    if (entry == nullptr) {
        return;
    }
    // A non-owning reference is only counted, never followed.
    if (!owning) {
        ++entry->nonOwning;
        return;
    }
    // A second owning reference stops here, which both prevents walking cycles and makes the
    // object numbered: held by two owning properties, owning becomes 2.
    if (++entry->owning > 1) {
        return;
    }
    for (const cProperty* property : object->GetClass()->Properties().Stored()) {
        if ((property->Flags() & kPropertyObject) == 0 || (property->Flags() & kPropertyGlobal) != 0) {
            continue;
        }
        // Reference properties pass their objects on as non-owning.
        const bool holds = (property->Flags() & kPropertyReference) == 0;
        const int32_t count = property->IsArray() ? property->GetCount(object) : 1;
        for (int32_t i = 0; i < count; ++i) {
            if (const cObject* held = property->GetObject(object, property->IsArray() ? i : -1)) {
                Count(held, holds);
            }
        }
    }
}

bool cObjectSaver::WriteClassTable()
{
    cStream& stream = *m_stream;
    const cClassRegistry& registry = cClassRegistry::Global();
    bool ok = true;
    // First section lists kinds only (name, U16 index) ending in U32 0; the second lists named or
    // saved classes, saved ones followed by each stored property's name and kind index, each class
    // closed by U32 0, with a final U32 0.
    for (int32_t i = 1; i < m_classUse.Count(); ++i) {
        if (m_classUse[i] != kKindUsed) {
            continue;
        }
        // A kind without a short name could not be found again by a reader.
        const char* name = KindShortName(registry.FindClassByIndex(i));
        // Once ok is false, the short-circuit stops all further writes.
        ok = ok && name != nullptr && WriteText(stream, name) && stream.WriteU16(static_cast<uint16_t>(i));
    }
    ok = ok && stream.WriteU32(0);
    for (int32_t i = 1; i < m_classUse.Count(); ++i) {
        if (m_classUse[i] < kClassNamed) {
            continue;
        }
        const cClassRecord* cls = registry.FindClassByIndex(i);
        ok = ok && WriteText(stream, cls->Name()) && stream.WriteU16(static_cast<uint16_t>(i));
        if (m_classUse[i] == kClassSaved) {
            for (const cProperty* property : cls->Properties().Stored()) {
                ok = ok && WriteText(stream, property->Name().CStr()) &&
                     stream.WriteU16(static_cast<uint16_t>(property->GetClass()->Index()));
            }
        }
        ok = ok && stream.WriteU32(0);
    }
    return ok && stream.WriteU32(0);
}

bool cObjectSaver::WriteObjectBinary(cEntry* entry, const cObject* object, bool isRoot)
{
    auto* notified = const_cast<cObject*>(object);
    notified->OnSave(true, this);
    if (!isRoot || (m_stream->GetMode() & StreamNoRootHeader) == 0) {
        // Numbered only when something else refers to the object: a non-owning reference or more
        // than one owning one.
        const bool numbered = entry != nullptr && (entry->nonOwning > 0 || entry->owning > 1);
        if (!m_stream->WriteU32(numbered ? entry->number : 0) ||
            !m_stream->WriteU16(static_cast<uint16_t>(object->GetClass()->Index()))) {
            m_failed = true;
        }
    }
    if (entry != nullptr) {
        // Marked before its properties are written, so a shared object reached again inside itself
        // is written as a number.
        entry->written = true;
    }
    for (const cProperty* property : object->GetClass()->Properties().Stored()) {
        if (!property->Write(object, *this)) {
            m_failed = true;
        }
    }
    notified->OnSave(false, this);
    return !m_failed;
}

bool cObjectSaver::WriteRecord(const cObject* object)
{
    return m_stream->WriteByte(kTagRecord) && WriteObjectBinary(Find(object), object, false);
}

bool cObjectSaver::WriteOwnedObject(const cObject* object)
{
    return object == nullptr ? m_stream->WriteByte(kTagNone) : WriteRecord(object);
}

bool cObjectSaver::WriteSharedObject(const cObject* object)
{
    if (object == nullptr) {
        return m_stream->WriteByte(kTagNone);
    }
    const cEntry* entry = Find(object);
    // The first meeting writes the full record; later ones write only the number.
    if (entry != nullptr && entry->written) {
        return m_stream->WriteByte(kTagNumber) && m_stream->WriteU32(entry->number);
    }
    return WriteRecord(object);
}

bool cObjectSaver::WriteObjectReference(const cObject* object)
{
    // A reference to an object outside the collected graph is written like null.
    const cEntry* entry = object != nullptr ? Find(object) : nullptr;
    if (entry == nullptr) {
        return m_stream->WriteByte(kTagNone);
    }
    return m_stream->WriteByte(kTagNumber) && m_stream->WriteU32(entry->number);
}
