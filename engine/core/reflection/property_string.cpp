/*
 * Implements the text property kinds: single cString and cStringW values and engine arrays of
 * them. Parse and Show convert between the UTF-16 text form and the stored type, and WriteText and
 * ReadText give the binary form. ReadShared hands each 8-bit text it reads to a shared-string
 * table when one is given. LoadSharing picks that table for loader-driven reads, the ReadBinary
 * overloads take one from the caller, and InternText shares a value already in the owner. Single
 * kinds go through m_location, while arrays reuse cPropertyArray with cTextForm as the element
 * form.
 */
#include "engine/core/reflection/property_string.h"

#include "engine/core/reflection/property_same_kind.h"
#include "engine/core/reflection/shared_string_table.h"

#include <type_traits>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyString);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyStringW);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyStringArray);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyStringWArray);

namespace {

// A value from its text form: UTF-8 for 8-bit values, the text itself for wide ones.
template <typename Text>
Text Parse(const cStringW& text)
{
    // if constexpr compiles only the branch for the stored type: 8-bit values are converted to
    // UTF-8, wide values are returned as they are.
    if constexpr (std::is_same_v<Text, cString>) {
        cString value;
        text.ToUTF8(value);
        return value;
    } else {
        return text;
    }
}

// The text form of a value.
cStringW Show(const cString& value)
{
    cStringW text;
    value.UTF8ToWide(text);
    return text;
}

cStringW Show(const cStringW& value)
{
    return value;
}

bool WriteText(cStream& stream, const cString& value)
{
    // The count word is the 8-bit length in bytes, and a short write of the bytes makes the
    // comparison fail; an empty text writes only the count word.
    const auto length = static_cast<std::size_t>(value.Length());
    return stream.WriteU32(static_cast<uint32_t>(length)) && stream.Write(length, value.Text()) == length;
}

bool WriteText(cStream& stream, const cStringW& value)
{
    return stream.WriteStringW(value);
}

bool ReadText(cStream& stream, cString& value)
{
    return stream.ReadString(value);
}

bool ReadText(cStream& stream, cStringW& value)
{
    return stream.ReadStringW(value);
}

// Reads one string; a non-empty 8-bit text is shared through the table when there is one.
template <typename Text>
bool ReadShared(cStream& stream, Text& value, cSharedStringTable* table)
{
    // On a failed read the sharing step is skipped and false goes back to callers, which store
    // nothing.
    if (!ReadText(stream, value)) {
        return false;
    }
    // Wide texts skip this branch at compile time, so a table passed with them is ignored.
    if constexpr (std::is_same_v<Text, cString>) {
        if (table != nullptr) {
            table->Share(value);
        }
    }
    return true;
}

// The table a load shares the texts of the property through: the loader's for 8-bit texts
// without attribute 25, else none.
template <typename Text>
cSharedStringTable* LoadSharing(const cProperty& property)
{
    // Null for either reason: a wide text type, or the property marked with kPropAttrUnsharedText.
    if (!std::is_same_v<Text, cString> || property.HasAttribute(kPropAttrUnsharedText)) {
        return nullptr;
    }
    return &cObjectLoader::SharedStrings();
}

template <typename Text>
uint32_t TextBytes(const Text& value)
{
    // Length times the size of one code unit, so a 5-unit cString counts 5 bytes and a wide text
    // counts 5 of its wider units.
    return static_cast<uint32_t>(value.Length()) * sizeof(*value.Text());
}

}  // namespace

// ---- single values ----

template <typename Text, uint32_t KindFlags>
uint32_t cPropertyText<Text, KindFlags>::GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const
{
    // Counts only the text's bytes, not the string object around them.
    return TextBytes(m_location.Get(owner));
}

template <typename Text, uint32_t KindFlags>
void cPropertyText<Text, KindFlags>::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    m_location.Set(owner, Parse<Text>(text));
}

template <typename Text, uint32_t KindFlags>
cStringW cPropertyText<Text, KindFlags>::ToString(const cObject* owner, int32_t) const
{
    return Show(m_location.Get(owner));
}

template <typename Text, uint32_t KindFlags>
bool cPropertyText<Text, KindFlags>::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

template <typename Text, uint32_t KindFlags>
bool cPropertyText<Text, KindFlags>::Read(cObject* owner, cObjectLoader& loader) const
{
    // Loader reads share through the loader's table, subject to the checks in LoadSharing.
    return ReadInto(owner, loader.Stream(), LoadSharing<Text>(*this));
}

template <typename Text, uint32_t KindFlags>
void cPropertyText<Text, KindFlags>::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    // MakeUnique detaches the copy from the source's buffer before it is stored, so source and
    // destination never share storage.
    Text value = m_location.Get(source);
    value.MakeUnique();
    m_location.Set(destination, value);
}

template <typename Text, uint32_t KindFlags>
bool cPropertyText<Text, KindFlags>::WriteBinary(const cObject* owner, cStream& stream) const
{
    return WriteText(stream, m_location.Get(owner));
}

template <typename Text, uint32_t KindFlags>
bool cPropertyText<Text, KindFlags>::ReadInto(cObject* owner, cStream& stream, cSharedStringTable* table) const
{
    // Reads into a local so a failed read leaves the owner's value unchanged.
    Text value;
    if (!ReadShared(stream, value, table)) {
        return false;
    }
    m_location.Set(owner, value);
    return true;
}

bool cPropertyString::ReadBinary(cObject* owner, cStream& stream, cSharedStringTable& table) const
{
    // The caller's table is used unless the property carries kPropAttrUnsharedText.
    return ReadInto(owner, stream, HasAttribute(kPropAttrUnsharedText) ? nullptr : &table);
}

void cPropertyString::CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const
{
    // SameKindRecord gives null for a source property of another kind, and then nothing is copied.
    // Unlike Copy, the buffer here is not made unique.
    if (const auto* record = SameKindRecord<cPropertyString>(*this, sourceProperty)) {
        Location().Set(destination, record->Location().Get(source));
    }
}

void cPropertyString::InternText(cSharedStringTable& table, cObject* owner, int32_t) const
{
    if (HasAttribute(kPropAttrUnsharedText)) {
        return;
    }
    // Taken by value so the lookup works on a stable copy while the owner's value may be replaced
    // below.
    const cString value = Location().Get(owner);
    if (value.IsEmpty()) {
        return;
    }
    // A match hands the owner the table's buffer. Otherwise this value is entered, so later equal
    // texts find it.
    if (const cSharedStringTable::cEntry* entry = table.Find(value)) {
        Location().Set(owner, entry->text);
    } else {
        table.Insert(value);
    }
}

void cPropertyString::InternText(cObjectLoader&, cObject* owner, int32_t index) const
{
    InternText(cObjectLoader::SharedStrings(), owner, index);
}

bool cPropertyStringW::ReadBinary(cObject* owner, cStream& stream) const
{
    // Wide texts are never shared, so no table is passed.
    return ReadInto(owner, stream, nullptr);
}

// ---- arrays ----

template <typename Value>
Value cTextForm<Value>::Parse(const cProperty&, const cStringW& text)
{
    // The :: qualifier reaches the file-local Parse template rather than recursing into this
    // static member of the same name.
    return ::Parse<Value>(text);
}

template <typename Value>
cStringW cTextForm<Value>::Text(const cProperty&, const Value& value)
{
    return Show(value);
}

template <typename Value>
bool cTextForm<Value>::Write(cStream& stream, const Value& value)
{
    return WriteText(stream, value);
}

template <typename Value>
bool cTextForm<Value>::Read(cStream& stream, Value& value, cSharedStringTable* table)
{
    return ReadShared(stream, value, table);
}

template <typename Text, uint32_t KindFlags>
uint32_t cPropertyTextArray<Text, KindFlags>::GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const
{
    uint32_t bytes = 0;
    // Sums the byte size of each element's text; the count is taken once before the loop.
    for (int32_t i = 0, count = this->Location().Count(owner); i < count; ++i) {
        bytes += TextBytes(this->Location().Read(owner, i));
    }
    return bytes;
}

template <typename Text, uint32_t KindFlags>
bool cPropertyTextArray<Text, KindFlags>::Read(cObject* owner, cObjectLoader& loader) const
{
    // this-> is needed because ReadBinary lives in a dependent base class.
    return this->ReadBinary(owner, loader.Stream(), LoadSharing<Text>(*this));
}

template <typename Text, uint32_t KindFlags>
void cPropertyTextArray<Text, KindFlags>::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    const bool intoExisting = this->HasAttribute(kPropAttrCopyIntoExisting);
    // The lambda takes each element by value and detaches it, so every copied text gets its own
    // buffer, whether appended or assigned into an existing slot.
    this->Location().CopyElements(source, destination, intoExisting, [](Text value) {
        value.MakeUnique();
        return value;
    });
}

bool cPropertyStringArray::ReadBinary(cObject* owner, cStream& stream, cSharedStringTable& table) const
{
    return cPropertyTextArray::ReadBinary(owner, stream, HasAttribute(kPropAttrUnsharedText) ? nullptr : &table);
}

void cPropertyStringArray::InternText(cSharedStringTable& table, cObject* owner, int32_t index) const
{
    // An index outside the array, or the unshared attribute, returns without touching the table.
    if (HasAttribute(kPropAttrUnsharedText) || index < 0 || index >= Location().Count(owner)) {
        return;
    }
    const cString value = Location().Read(owner, index);
    if (value.IsEmpty()) {
        return;
    }
    if (const cSharedStringTable::cEntry* entry = table.Find(value)) {
        // Only the element at index is replaced, with the table's buffer for the equal text.
        Location().Replace(owner, index, entry->text);
    } else {
        table.Insert(value);
    }
}

void cPropertyStringArray::InternText(cObjectLoader&, cObject* owner, int32_t index) const
{
    InternText(cObjectLoader::SharedStrings(), owner, index);
}

template class cPropertyText<cString, kPropertyInternText>;
template class cPropertyText<cStringW, kPropertyDefault>;
template struct cTextForm<cString>;
template struct cTextForm<cStringW>;
template class cPropertyArray<cTextForm<cString>>;
template class cPropertyArray<cTextForm<cStringW>>;
template class cPropertyTextArray<cString, kPropertyElements | kPropertyInternText>;
template class cPropertyTextArray<cStringW, kPropertyElements>;
