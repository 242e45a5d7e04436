#pragma once
// cProperty: the reflection record of one typed, named field of an engine class, and the base
// of every property kind (cPropertyFloat3, cPropertyMPtr, ...).
//
// One record describes the field for every object of its class: each operation takes the object
// that holds the value, the owner. Loading, saving, checksums, deep copy and Lua reach an
// object's fields only through these records. Records are built once by their class's property
// declarations (class_property_table.h), read-only once the class tree is finalised, and carry
// no per-object state.
//
// Index -1 addresses the single value of a non-array kind; element operations of array kinds
// (flag kPropertyElements) take 0 .. count-1, and InsertFromString and InsertObjectAt also take
// -1 to append.
//
// Read and ReadElement return false when they cannot read; the loader then sets its failure
// flag. A failed Read leaves the value as it was (arrays keep the elements read so far).

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/core/reflection/attribute_set.h"
#include "engine/core/text/string.h"

#include <cstdint>
#include <type_traits>

class cObjectCopy;
class cObjectTargetClass;

// Flag bits of a record. Kind constructors set them; a declaration may add bits.
enum : uint32_t {
    kPropertyDefault = 0x1,          // a kind without flags of its own
    kPropertyObject = 0x4,           // the value is (or refers to) an engine object: GetObject yields it
    kPropertyClasses = 0x8,          // the value refers to class records: the saver calls CollectClasses
    kPropertyElements = 0x10,        // the value has elements: GetCount, indexed operations, XML element list
    kPropertyOwned = 0x20,           // the object is owned by the owner
    kPropertyShared = 0x40,          // the object is reference counted
    kPropertyReference = 0x80,       // the object is only referenced: not collected, checksummed by visit number
    kPropertyGlobal = 0x100,         // a global-object reference that Init resolves from its stored id
    kPropertyFixedCount = 0x200,     // XML element n is assigned to element n instead of being appended
    kPropertyInternText = 0x400,     // parsed text goes through InternText
    kPropertyCollectTexts = 0x800,   // XML element texts are handed to FromElementTexts at the end
    kPropertyGlobalArray = 0x1000,   // global references; not consulted
    kPropertyNumeric = 0x2000,       // scalar numeric kinds; not consulted
};

// Checksums fold 32-bit values from this seed: h = (h rotated right by one bit) + v.
inline constexpr uint32_t kChecksumSeed = 0x55555555;
constexpr uint32_t FoldChecksum(uint32_t h, uint32_t v)
{
    return ((h << 31) | (h >> 1)) + v;
}

// What the checksum of object-valued properties asks of the object checksum, which implements it.
class cChecksummer {
public:
    // The checksum of an owned or shared object; 0 for null or an object never entered.
    virtual uint32_t Compute(cObject* object) = 0;
    // The number the walk gave a referenced object; 0 for null or an object never entered.
    virtual uint32_t VisitingNumber(const cObject* object) const = 0;

protected:
    ~cChecksummer() = default;
};

class cProperty : public cObject {
    BRISOLT_CLASS(cProperty, cObject);

public:
    // `name` is viewed, not copied: pass a literal. Flags kPropertyDefault, no fixed elements,
    // no attributes.
    explicit cProperty(const char* name);
    ~cProperty() override;

    const cString& Name() const { return m_name; }
    uint32_t NameHash() const { return m_nameHash; }
    bool HasName(const char* chars, int32_t length, uint32_t hash) const;
    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    void AddFlags(uint32_t flags) { m_flags |= flags; }
    bool IsArray() const { return (m_flags & kPropertyElements) != 0; }
    // Object-valued and owned or shared (not reference-only).
    bool HoldsObject() const { return (m_flags & (kPropertyObject | kPropertyReference)) == kPropertyObject; }
    // Elements of a fixed-size composite (4 for a 4x3 matrix, 2 for a box), else 0.
    int32_t FixedCount() const { return m_fixedCount; }
    void SetFixedCount(int32_t count) { m_fixedCount = count; }
    cAttributeSet& Attributes() { return m_attributes; }
    const cAttributeSet& Attributes() const { return m_attributes; }
    bool HasAttribute(int32_t flagId) const { return m_attributes.Has(flagId); }
    // The object kinds' typed-member interface (property_object_location.h), noted when the
    // record is made so that checking what a store may hold needs no type lookup; an inherited
    // record has its ancestor's. Null for every other kind.
    const cObjectTargetClass* ObjectTarget() const { return m_objectTarget; }

    using cObject::GetMemoryUsage;

    // The operations of every kind, with their base behaviour.
    virtual int32_t GetCount(const cObject* owner) const;       // the fixed element count
    virtual int32_t GetCapacity(const cObject* owner) const;    // the fixed element count
    virtual void Reserve(cObject* owner, int32_t count) const;  // nothing
    virtual void Clear(cObject* owner) const;                   // RemoveAt from the last element down
    // Bytes the value holds outside its owner; 0.
    virtual uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const;
    // Parse the text into the value or element `index`; nothing.
    virtual void FromString(cObject* owner, int32_t index, const cStringW& text) const;
    // Parse the text into a new element before `index` (-1 appends); nothing.
    virtual void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const;
    virtual cStringW ToString(const cObject* owner, int32_t index) const;         // empty
    virtual cStringW ToDisplayString(const cObject* owner, int32_t index) const;  // ToString
    virtual void RemoveAt(cObject* owner, int32_t index) const;                  // nothing
    // Takes the element's object out without destroying or releasing it; null.
    virtual cObject* ExtractAt(cObject* owner, int32_t index) const;
    virtual cObject* GetObject(const cObject* owner, int32_t index) const;       // null
    virtual void SetObject(cObject* owner, int32_t index, cObject* object) const;  // nothing
    virtual void InsertObjectAt(cObject* owner, int32_t index, cObject* object) const;  // nothing
    // Kinds with kPropertyCollectTexts: the XML element texts of the fixed parts; nothing.
    virtual void FromElementTexts(cObject* owner, const cArray<cStringW>& texts) const;
    // Lets every attribute of the set resolve itself once.
    virtual void ResolveAttributes();
    // Frees the attribute array (count and capacity 0); the set is empty afterwards.
    virtual void FreeAttributes();
    // Plain values: the hash of the ToString text. Owned or shared objects: their checksum.
    // Referenced objects: their visiting number. Arrays fold the count and every element from
    // the seed.
    virtual uint32_t Checksum(const cObject* owner, cChecksummer& checksummer) const;
    // The binary form on the saver's stream; the stream's result.
    virtual bool Write(const cObject* owner, cObjectSaver& saver) const = 0;
    // The binary form from the loader's stream.
    virtual bool Read(cObject* owner, cObjectLoader& loader) const = 0;
    // A nested XML element inside the property's element: rejected (false).
    virtual bool ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const;
    // Copies the value between two objects of the class during a deep copy into `pool`.
    virtual void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const = 0;
    // Copies from another record of the same kind, which may locate the value elsewhere; nothing.
    virtual void CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const;
    // Shares the text value (element `index`) through the loader's text pool; nothing.
    virtual void InternText(cObjectLoader& loader, cObject* owner, int32_t index) const;
    // Kinds with kPropertyClasses enter the classes they refer to in the saver's class table; nothing.
    virtual void CollectClasses(const cObject* owner, cObjectSaver& saver) const;

    // For the loader. Arrays append the object and return false (more may follow); single
    // values set it and return true (the property is complete).
    bool SetOrInsertObject(cObject* object, cObject* owner) const;
    // For the loader: an object the property holds already that a read object can be loaded
    // into. A single value gives its object. An array gives its first element of exactly that
    // class, or with attribute 21 its first named object of that name (an empty name finds
    // nothing), skipping elements read from a file. Null when none matches.
    cObject* FindExistingElement(const cObject* owner, const cClassRecord* cls, const cString& name) const;

    // Text rules of the float kinds. Parsing reads `count` numbers (float rule, one separator
    // skipped after each, missing ones 0), then wraps (65) or clamps (64) and scales (67) each.
    void ParseFloats(const cStringW& text, float* values, int32_t count) const;
    // The values (at most 16) divided by the scale, "%.8g" joined by ", ".
    cStringW FloatsToString(const float* values, int32_t count) const;
    // The values divided by the scale, fixed point with the display precision (66, default 2),
    // trailing zeros removed.
    cStringW FloatsToDisplayString(const float* values, int32_t count) const;

protected:
    void SetObjectTarget(const cObjectTargetClass* target) { m_objectTarget = target; }

private:
    uint32_t ItemChecksum(const cObject* owner, int32_t index, cChecksummer& checksummer) const;

    cString m_name;
    uint32_t m_nameHash;
    uint32_t m_flags = kPropertyDefault;
    int32_t m_fixedCount = 0;
    cAttributeSet m_attributes;
    const cObjectTargetClass* m_objectTarget = nullptr;
};

// Where a single value of type T lives in its owner: read through the getter when there is one,
// else from the member; written through the setter when there is one, else to the member.
// Numbers, enumerations and pointers pass by value, composite values by reference. Member and function
// pointers of the declaring class are kept as pointers into cObject, which every owner derives
// from.
template <typename T>
class cValueLocation {
public:
    using Pass = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

    template <typename C>
    cValueLocation(T C::*member) : m_member(static_cast<T cObject::*>(member))
    {
    }
    template <typename C>
    cValueLocation(T C::*member, void (C::*setter)(Pass))
        : m_member(static_cast<T cObject::*>(member)), m_setter(static_cast<Setter>(setter))
    {
    }
    template <typename C>
    cValueLocation(Pass (C::*getter)() const, void (C::*setter)(Pass))
        : m_getter(static_cast<Getter>(getter)), m_setter(static_cast<Setter>(setter))
    {
    }

    Pass Get(const cObject* owner) const { return m_getter != nullptr ? (owner->*m_getter)() : owner->*m_member; }
    void Set(cObject* owner, Pass value) const
    {
        if (m_setter != nullptr) {
            (owner->*m_setter)(value);
        } else {
            owner->*m_member = value;
        }
    }

private:
    using Getter = Pass (cObject::*)() const;
    using Setter = void (cObject::*)(Pass);

    T cObject::*m_member = nullptr;
    Getter m_getter = nullptr;
    Setter m_setter = nullptr;
};

// Where an array of elements E lives in its owner: an engine array member of type A (cArray<E>
// or a type derived from it, such as the key arrays), or an accessor member function of the
// owner's class that every element operation goes through. An index outside the array changes
// nothing and reads a value-initialised element.
template <typename E, typename A = cArray<E>>
class cArrayLocation {
public:
    static_assert(std::is_same_v<typename A::value_type, E>);

    template <typename C>
    cArrayLocation(A C::*array) : m_array(static_cast<A cObject::*>(array))
    {
    }
    template <typename C>
    cArrayLocation(int32_t (C::*accessor)(int32_t op, int32_t index, E* value))
        : m_accessor(static_cast<Accessor>(accessor))
    {
    }

    bool HasAccessor() const { return m_accessor != nullptr; }
    int32_t Count(const cObject* owner) const
    {
        return m_accessor != nullptr ? Access(owner, kArrayOpCount, 0, nullptr) : (owner->*m_array).Count();
    }
    int32_t Capacity(const cObject* owner) const
    {
        return m_accessor != nullptr ? Access(owner, kArrayOpCapacity, 0, nullptr) : (owner->*m_array).Capacity();
    }
    void Reserve(cObject* owner, int32_t n) const
    {
        if (m_accessor != nullptr) {
            Access(owner, kArrayOpReserve, n, nullptr);
        } else {
            (owner->*m_array).Reserve(n);
        }
    }
    // An index outside 0 .. count-1 appends.
    void Insert(cObject* owner, int32_t index, E value) const
    {
        if (index < 0 || index >= Count(owner)) {
            index = -1;
        }
        if (m_accessor != nullptr) {
            Access(owner, kArrayOpInsert, index, &value);
        } else {
            A& array = owner->*m_array;
            array.Insert(index < 0 ? array.Count() : index, std::move(value));
        }
    }
    void Replace(cObject* owner, int32_t index, E value) const
    {
        if (index < 0 || index >= Count(owner)) {
            return;
        }
        if (m_accessor != nullptr) {
            Access(owner, kArrayOpReplace, index, &value);
        } else {
            (owner->*m_array)[index] = std::move(value);
        }
    }
    void Remove(cObject* owner, int32_t index) const
    {
        if (index < 0 || index >= Count(owner)) {
            return;
        }
        if (m_accessor != nullptr) {
            Access(owner, kArrayOpRemove, index, nullptr);
        } else {
            (owner->*m_array).RemoveAt(index);
        }
    }
    E Read(const cObject* owner, int32_t index) const
    {
        E value{};
        if (index >= 0 && index < Count(owner)) {
            if (m_accessor != nullptr) {
                Access(owner, kArrayOpRead, index, &value);
            } else {
                value = (owner->*m_array)[index];
            }
        }
        return value;
    }
    // With an accessor: op 6 from the last element down to the first; else the count becomes 0.
    void Clear(cObject* owner) const
    {
        if (m_accessor != nullptr) {
            for (int32_t i = Count(owner) - 1; i >= 0; --i) {
                Access(owner, kArrayOpRemove, i, nullptr);
            }
        } else {
            (owner->*m_array).SetCount(0);
        }
    }
    // Accessor op 11, else capacity x element size + 16.
    uint32_t MemoryUsage(const cObject* owner) const
    {
        if (m_accessor != nullptr) {
            return static_cast<uint32_t>(Access(owner, kArrayOpMemory, 0, nullptr));
        }
        return static_cast<uint32_t>((owner->*m_array).Capacity()) * sizeof(E) + 16;
    }
    // The deep copy of array kinds. Into existing elements (flag attribute 29): source elements
    // replace the destination's by index while below its count. Otherwise the destination is
    // cleared, reserved for the source's count and appended to. Each element copied is first
    // handed to `prepare`, when one is given.
    void CopyElements(const cObject* source, cObject* destination, bool intoExisting) const
    {
        CopyElements(source, destination, intoExisting, [](E value) { return value; });
    }
    template <typename Prepare>
    void CopyElements(const cObject* source, cObject* destination, bool intoExisting, Prepare prepare) const
    {
        const int32_t count = Count(source);
        if (intoExisting) {
            const int32_t destinationCount = Count(destination);
            const int32_t kept = count < destinationCount ? count : destinationCount;
            for (int32_t i = 0; i < kept; ++i) {
                Replace(destination, i, prepare(Read(source, i)));
            }
            return;
        }
        Clear(destination);
        Reserve(destination, count);
        for (int32_t i = 0; i < count; ++i) {
            Insert(destination, -1, prepare(Read(source, i)));
        }
    }

private:
    using Accessor = int32_t (cObject::*)(int32_t op, int32_t index, E* value);

    // Accessors serve reads and writes alike; reading ops leave the owner unchanged.
    int32_t Access(const cObject* owner, int32_t op, int32_t index, E* value) const
    {
        return (const_cast<cObject*>(owner)->*m_accessor)(op, index, value);
    }

    A cObject::*m_array = nullptr;
    Accessor m_accessor = nullptr;
};
