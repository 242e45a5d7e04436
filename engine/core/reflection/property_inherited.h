#pragma once
// cPropertyInherited: a class's own record for a property one of its ancestors declares, so
// that the class can give it attributes of its own (another range, help text, enumeration)
// while the value stays where the ancestor put it.
//
// The record answers every question about the value by asking the ancestor's record (the
// same-named record of the nearest ancestor class that declares one), which then uses its own
// name, location and attributes. Its class is the ancestor record's class, so tools, savers and
// loaders see the ancestor's kind. It keeps its own name and attribute set: a copy of the
// ancestor's (mask and the very attribute objects) with flag attribute 17, on which the
// declaration adds its own; the ancestor's set is never changed. Not forwarded: ExtractAt
// (null), GetMemoryUsage (0), ToDisplayString (the ancestor's ToString), the attribute
// operations (its own set) and CollectClasses (nothing). InsertObjectAt ignores a null object
// when the record's own set has flag attribute 24.
//
// Declared after every ancestor has declared its properties (registration runs parents first):
//     declare.Add<cPropertyInherited>("Speed", &record).Range(0, 50);
// Without an ancestor record of that name it has the class cProperty and every forwarded
// operation does nothing (reads give empty or null results, Write and Read give false).

#include "engine/core/reflection/property.h"

class cPropertyInherited : public cProperty {
public:
    cPropertyInherited(const char* name, const cClassRecord* declaringClass);

    const cClassRecord* DeclaringClass() const { return m_declaringClass; }
    // Null when no ancestor declares the name.
    const cProperty* Ancestor() const { return m_ancestor; }

    const cClassRecord* GetClass() const override;

    using cProperty::GetMemoryUsage;

    int32_t GetCount(const cObject* owner) const override;
    int32_t GetCapacity(const cObject* owner) const override;
    void Reserve(cObject* owner, int32_t count) const override;
    void Clear(cObject* owner) const override;
    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    void RemoveAt(cObject* owner, int32_t index) const override;
    cObject* GetObject(const cObject* owner, int32_t index) const override;
    void SetObject(cObject* owner, int32_t index, cObject* object) const override;
    void InsertObjectAt(cObject* owner, int32_t index, cObject* object) const override;
    void FromElementTexts(cObject* owner, const cArray<cStringW>& texts) const override;
    uint32_t Checksum(const cObject* owner, cChecksummer& checksummer) const override;
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    bool ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;
    void CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const override;
    void InternText(cObjectLoader& loader, cObject* owner, int32_t index) const override;

private:
    const cClassRecord* m_declaringClass;
    const cProperty* m_ancestor = nullptr;
};
