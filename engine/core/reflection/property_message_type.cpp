/*
 * Implements the message-key property: text conversion through the class registry, copying, and
 * entering the named class into the saver's collection. It also provides a two-word binary form
 * whose class id is translated through the file's class table. Write, Read and CollectClasses
 * forward to the stream-level and collector-level helpers. Read passes the loader itself as the
 * class translator.
 */
#include "engine/core/reflection/property_message_type.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyMessageType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cEnumMessageTypes);

namespace {

// A stored class of -1, cast to unsigned, lies above this bound. So the written "no class" reads
// back as no class without consulting the translator.
constexpr uint32_t kLargestClassId = 0xFFFF;

// Maps a missing class record to -1, the key's "no class" value.
int32_t ClassIndexOf(const cClassRecord* cls)
{
    return cls != nullptr ? cls->Index() : -1;
}

}  // namespace

void cPropertyMessageType::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    // Only the first colon splits the text. For "cNamedObject:012:4" the name is "cNamedObject"
    // and the code text is "012:4", which reads as 12.
    const int32_t colon = text.FindChar(u':');
    // Starting at {-1, -1} means text without a colon leaves the code at -1.
    cMessageType key{-1, -1};
    if (colon < 0) {
        key.a = ClassIndexOf(FindClassByText(text));
    } else {
        cStringW name;
        cStringW code;
        text.Mid(0, colon, name);
        text.Mid(colon + 1, text.Length() - colon - 1, code);
        key.a = ClassIndexOf(FindClassByText(name));
        key.b = IntFromText(code);
    }
    m_location.Set(owner, key);
}

cStringW cPropertyMessageType::ToString(const cObject* owner, int32_t) const
{
    const cMessageType& key = m_location.Get(owner);
    // A class index with no registered class still yields a name text; the tests show "cUnknown".
    cStringW text = ClassNameText(cClassRegistry::Global().FindClassByIndex(key.a));
    cStringW code;
    IntsToText(code, 1, &key.b);
    text.AppendCStr(u":");
    text.Append(code);
    return text;
}

bool cPropertyMessageType::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyMessageType::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream(), loader);
}

void cPropertyMessageType::CollectClasses(const cObject* owner, cObjectSaver& saver) const
{
    EnterClasses(owner, saver);
}

void cPropertyMessageType::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    m_location.Set(destination, m_location.Get(source));
}

bool cPropertyMessageType::WriteBinary(const cObject* owner, cStream& stream) const
{
    const cMessageType& key = m_location.Get(owner);
    // Both words are written as unsigned casts, so class -1 goes out as 0xFFFFFFFF and code -2 as
    // 0xFFFFFFFE. The running class index is written, not a file id.
    return stream.WriteU32(static_cast<uint32_t>(key.a)) && stream.WriteU32(static_cast<uint32_t>(key.b));
}

bool cPropertyMessageType::ReadBinary(cObject* owner, cStream& stream, cClassIdTranslator& classes) const
{
    uint32_t id = 0;
    uint32_t code = 0;
    const cClassRecord* cls = nullptr;
    // Order matters here. The code word is read only after the id has been read and, for ids up to
    // 0xFFFF, translated. Any failure returns before the owner is touched, so a short read keeps
    // the old key.
    if (!stream.ReadU32(id) || (id <= kLargestClassId && !classes.TranslateClassId(id, cls)) ||
        !stream.ReadU32(code)) {
        return false;
    }
    // cls stays null for ids above 0xFFFF and for ids the table maps to no class, which gives
    // class -1.
    m_location.Set(owner, cMessageType{ClassIndexOf(cls), static_cast<int32_t>(code)});
    return true;
}

void cPropertyMessageType::EnterClasses(const cObject* owner, cClassCollector& collector) const
{
    if (const cClassRecord* cls = cClassRegistry::Global().FindClassByIndex(m_location.Get(owner).a)) {
        collector.CollectClass(cls);
    }
}
