#pragma once
// The kinds of an array of object pointers in the owner: owned (cPropertyMPtrArray, flags 0x34,
// attribute 18) and shared (cPropertySPtrArray, flags 0x54, attribute 31).
//
// The array is a cMPtrArray<T> / cSPtrArray<T> member, or an accessor of the owner's class
// (op, index, cObject** slot) that every element operation goes through (array_operation.h).
// Without an accessor the kinds keep the arrays' reference rules (ptr_arrays.h): an owned
// element's count is -1 and removing it destroys it; a shared element holds one reference and
// removing it releases it; taking an element out leaves it alive (owned: count 0; shared: its
// count dropped without release). Inserting (and, for owned elements, storing) points the
// object's owner pointer at the owner. With flag attribute 24 a null object is not inserted.
// An object that is not of the element class (TargetClass) is stored and inserted as null.
// Indices outside the array change nothing and read null; inserting at -1 or outside appends.
//
// Stored forms (object_loader.h): the element count as a 32-bit word, then one owned (or
// shared) reference per element; in XML the loader's owned (or shared) element reader. Reading
// an owned array with attribute 20 matches the records to the elements it holds (which lose
// their read-from-file mark first); otherwise the array is cleared and the elements appended. A
// file's object that is not of the element class (TargetClass, from a typed array member) fails
// the load.
//
// Deep copy: with attribute 29 each source element's copy (made into the destination's element
// of that index) gets the element's values, and the destination keeps its elements, taking the
// copy only where it holds none; otherwise the destination is cleared and each source element's
// copy (null when none was made) is appended after getting its values.
//
// Declared one line each: declare.Add<cPropertyMPtrArray>("Items", &cFoo::m_items).

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_object_location.h"

#include <type_traits>

class cStream;

namespace object_location {

// The element type of a typed pointer array (for decltype only); cObject for the untyped bases.
template <typename Base, typename T>
T* ElementOf(const cTypedPtrArray<Base, T>*);
cObject* ElementOf(const cObjectPtrArray*);

}  // namespace object_location

template <typename Array>
class cPropertyObjectArray : public cProperty, public cObjectTargetClass {
public:
    using Accessor = int32_t (cObject::*)(int32_t op, int32_t index, cObject** slot);

    template <typename C, typename M>
    cPropertyObjectArray(const char* name, uint32_t flags, M C::*array)
        : cProperty(name),
          m_array(array),
          m_class(&std::remove_pointer_t<decltype(object_location::ElementOf(static_cast<M*>(nullptr)))>::Class)
    {
        SetFlags(flags);
        SetObjectTarget(this);
    }
    template <typename C>
    cPropertyObjectArray(const char* name, uint32_t flags, int32_t (C::*accessor)(int32_t, int32_t, cObject**))
        : cProperty(name), m_accessor(static_cast<Accessor>(accessor))
    {
        SetFlags(flags);
        SetObjectTarget(this);
    }

    using cProperty::GetMemoryUsage;

    int32_t GetCount(const cObject* owner) const override;
    int32_t GetCapacity(const cObject* owner) const override;
    void Reserve(cObject* owner, int32_t count) const override;
    // The accessor removes from the last element down; else every element goes and the count is 0.
    void Clear(cObject* owner) const override;
    // With CountsObjects (property_pointer.h): the elements' usage plus 4 bytes per element.
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    void RemoveAt(cObject* owner, int32_t index) const override;
    cObject* ExtractAt(cObject* owner, int32_t index) const override;
    cObject* GetObject(const cObject* owner, int32_t index) const override;
    void SetObject(cObject* owner, int32_t index, cObject* object) const override;
    void InsertObjectAt(cObject* owner, int32_t index, cObject* object) const override;
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    bool ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;
    // The element class of a typed array member; null with an accessor (any object).
    const cClassRecord* TargetClass() const override { return m_class != nullptr ? m_class() : nullptr; }

private:
    static constexpr bool kOwned = std::is_same_v<Array, cMPtrArrayBase>;

    int32_t Access(const cObject* owner, int32_t op, int32_t index, cObject** slot) const
    {
        return (const_cast<cObject*>(owner)->*m_accessor)(op, index, slot);
    }
    bool InRange(const cObject* owner, int32_t index) const { return index >= 0 && index < GetCount(owner); }
    // The object, or null when it is not of the element class.
    cObject* Holdable(cObject* object) const
    {
        return object_location::CanHold(TargetClass(), object) ? object : nullptr;
    }
    void CopyIntoExisting(const cObject* source, cObject* destination, cObjectCopy& context) const;
    // Before a read: with attribute 20 the elements held lose their read-from-file mark (the
    // records are matched to them); otherwise the array is cleared and reserved.
    void PrepareRead(cObject* owner, uint32_t count, cStream& stream) const;

    cMemberLocation<Array> m_array;
    Accessor m_accessor = nullptr;
    cClassRecord* (*m_class)() = nullptr;
};

extern template class cPropertyObjectArray<cMPtrArrayBase>;
extern template class cPropertyObjectArray<cSPtrArrayBase>;

class cPropertyMPtrArray : public cPropertyObjectArray<cMPtrArrayBase> {
    BRISOLT_CLASS(cPropertyMPtrArray, cProperty);

public:
    template <typename Location>
    cPropertyMPtrArray(const char* name, Location location)
        : cPropertyObjectArray(name, kPropertyObject | kPropertyElements | kPropertyOwned, location)
    {
        Attributes().Set(kPropAttrMemberObject);
    }
};

class cPropertySPtrArray : public cPropertyObjectArray<cSPtrArrayBase> {
    BRISOLT_CLASS(cPropertySPtrArray, cProperty);

public:
    template <typename Location>
    cPropertySPtrArray(const char* name, Location location)
        : cPropertyObjectArray(name, kPropertyObject | kPropertyElements | kPropertyShared, location)
    {
        Attributes().Set(kPropAttrInitSkipInitialised);
    }
};
