#pragma once
// The text kinds: a cString of UTF-8 text in the owner (names, paths, keys), a cStringW of text
// for the player, or an engine array of either (property.h locates them).
//
// Text form: an 8-bit value is shown converted from UTF-8 to UTF-16 and parsed converted back;
// a wide value is its own text (the buffer is shared both ways). Parsing never fails.
// Binary form: an 8-bit string is a big-endian 32-bit byte count, then the bytes; a wide string
// a 32-bit code-point count, then each code point as a 32-bit word (surrogate pairs joined when
// writing, split when reading). Arrays: the element count as a 32-bit word, then the elements.
// A string that cannot be read leaves the value as it was (arrays keep the elements read so
// far) and gives false.
//
// Sharing: the 8-bit kinds hand every non-empty text they read to the loader's shared-string
// table (shared_string_table.h), so that equal texts of one load end up in one buffer; flag
// attribute 25 keeps a property out of it. Buffers are copied on the first write, so sharing is
// never visible through the value.
//
// Copy belongs to deep copy: the copy gets a buffer of its own and never shares storage with
// its source. Checksum: the base rule over the UTF-16 texts. Memory: the texts' lengths in bytes.
//
// Declared one line each: declare.Add<cPropertyString>("Name", &cFoo::m_name, &cFoo::SetName).

#include "engine/core/reflection/property_array.h"

#include <cstdint>

class cSharedStringTable;

template <typename Text, uint32_t KindFlags>
class cPropertyText : public cProperty {
public:
    // The location from a member, a member and setter, or a getter and setter.
    template <typename... Location>
    explicit cPropertyText(const char* name, Location... location) : cProperty(name), m_location(location...)
    {
        SetFlags(KindFlags);
    }

    using cProperty::GetMemoryUsage;

    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    // The binary forms on the saver's and loader's streams; 8-bit texts read are shared through
    // cObjectLoader::SharedStrings (not with attribute 25).
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    bool WriteBinary(const cObject* owner, cStream& stream) const;

    const cValueLocation<Text>& Location() const { return m_location; }

protected:
    // Reads the binary form into the value, sharing the text through `table` when given.
    bool ReadInto(cObject* owner, cStream& stream, cSharedStringTable* table) const;

private:
    cValueLocation<Text> m_location;
};

// The text array form: the texts as the single text kinds have them. kBinarySize is the
// smallest binary string, its count word alone.
template <typename Value>
struct cTextForm {
    using Array = cArray<Value>;
    static constexpr int32_t kBinarySize = 4;

    static Value Parse(const cProperty& property, const cStringW& text);
    static cStringW Text(const cProperty& property, const Value& value);
    static bool Write(cStream& stream, const Value& value);
    // A non-empty 8-bit text read is shared through `table` when given.
    static bool Read(cStream& stream, Value& value, cSharedStringTable* table = nullptr);
};

// Arrays of texts (property_array.h): reading, writing and copying as every array kind's.
template <typename Text, uint32_t KindFlags>
class cPropertyTextArray : public cPropertyArray<cTextForm<Text>> {
public:
    // The location from an engine array member or an accessor member function.
    template <typename Location>
    explicit cPropertyTextArray(const char* name, Location location) : cPropertyArray<cTextForm<Text>>(name, location)
    {
        this->SetFlags(KindFlags);
    }

    using cProperty::GetMemoryUsage;

    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    // 8-bit texts read are shared through cObjectLoader::SharedStrings (not with attribute 25).
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    // Every copied text gets a buffer of its own.
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;
};

extern template class cPropertyText<cString, kPropertyInternText>;
extern template class cPropertyText<cStringW, kPropertyDefault>;
extern template class cPropertyArray<cTextForm<cString>>;
extern template class cPropertyArray<cTextForm<cStringW>>;
extern template class cPropertyTextArray<cString, kPropertyElements | kPropertyInternText>;
extern template class cPropertyTextArray<cStringW, kPropertyElements>;

class cPropertyString : public cPropertyText<cString, kPropertyInternText> {
    BRISOLT_CLASS(cPropertyString, cProperty);

public:
    using cPropertyText::cPropertyText;

    // A non-empty text read is shared through the table unless the property has attribute 25.
    bool ReadBinary(cObject* owner, cStream& stream, cSharedStringTable& table) const;
    // Shares the value's buffer; nothing when the source record is of another kind.
    void CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const override;
    // After a parse: the value takes the buffer of an equal text of the table, or is entered
    // there. Nothing with attribute 25 or for an empty value.
    void InternText(cSharedStringTable& table, cObject* owner, int32_t index) const;
    // The same through cObjectLoader::SharedStrings.
    void InternText(cObjectLoader& loader, cObject* owner, int32_t index) const override;
};

class cPropertyStringW : public cPropertyText<cStringW, kPropertyDefault> {
    BRISOLT_CLASS(cPropertyStringW, cProperty);

public:
    using cPropertyText::cPropertyText;

    bool ReadBinary(cObject* owner, cStream& stream) const;
};

class cPropertyStringArray : public cPropertyTextArray<cString, kPropertyElements | kPropertyInternText> {
    BRISOLT_CLASS(cPropertyStringArray, cProperty);

public:
    using cPropertyTextArray::cPropertyTextArray;

    // Each non-empty text read is shared through the table unless the property has attribute 25.
    bool ReadBinary(cObject* owner, cStream& stream, cSharedStringTable& table) const;
    // As cPropertyString::InternText, for element `index`.
    void InternText(cSharedStringTable& table, cObject* owner, int32_t index) const;
    void InternText(cObjectLoader& loader, cObject* owner, int32_t index) const override;
};

class cPropertyStringWArray : public cPropertyTextArray<cStringW, kPropertyElements> {
    BRISOLT_CLASS(cPropertyStringWArray, cProperty);

public:
    using cPropertyTextArray::cPropertyTextArray;
};
