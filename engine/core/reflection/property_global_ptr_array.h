#pragma once
// cPropertyGPtrArray: an engine array of 32-bit global ids (0 for none) in the owner, or an
// accessor of the owner's class (op, index, uint32_t* slot). Elements read as the objects their
// ids find (resources with attribute 43, else global objects); an id that finds nothing reads
// null and stays stored.
//
// Flags 0x1110. Text of an element: with attribute 43 "FFFFFFFF" and the name of the resource
// (or "0" when the id finds none), else the id "%u"; display text as cPropertyGPtr. Binary form:
// the count as a big-endian 32-bit word, then each id. Reading with attribute 20 assigns the ids
// by index up to the current count (the rest are read and dropped); otherwise the array is
// cleared and appended to. The stored count is not trusted: storage is reserved only for the ids
// the stream still holds, and a short read keeps the ids read so far and gives false.
//
// Declared one line: declare.Add<cPropertyGPtrArray>("Textures", &cFoo::m_textures).Flag(kPropAttrResourceByName).

#include "engine/core/reflection/property_int_array.h"

// A member of the 32-bit integer array family (property_int_array.h) for its count, storage,
// removal, binary forms and copy; its own text, object and memory rules.
class cPropertyGPtrArray : public cPropertyArray<cIntElementForm<uint32_t>> {
    BRISOLT_CLASS(cPropertyGPtrArray, cProperty);

public:
    template <typename Location>
    cPropertyGPtrArray(const char* name, Location location) : cPropertyArray(name, location)
    {
        SetFlags(kPropertyGlobal | kPropertyGlobalArray | kPropertyElements);
    }

    using cProperty::GetMemoryUsage;

    // With kMemoryUsageShared, the targets' usage plus 4 bytes per element; else 0.
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    // The base-10 id replaces element `index`.
    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    // With attribute 43 "FFFFFFFF" and a name inserts that resource's id (0 when none), and a
    // number is the id of a resource, stored as the CRC-32 of its name (the number itself when no
    // resource holds it). Then the integer wrap (65) and clamp (64); inserted before `index`.
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    cStringW ToDisplayString(const cObject* owner, int32_t index) const override;
    cObject* GetObject(const cObject* owner, int32_t index) const override;
    void SetObject(cObject* owner, int32_t index, cObject* object) const override;
    // With attribute 24 a null object is not inserted.
    void InsertObjectAt(cObject* owner, int32_t index, cObject* object) const override;

private:
    bool ByResource() const;
};
