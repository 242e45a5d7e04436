#pragma once
// cPropertyGPtr: a reference to a global object or a resource, stored as its 32-bit global id
// (0 for none) and resolved by id through the global object manager.
//
// The reference is held in one of three stores of the owner: a plain pointer (cFoo*), a weak
// pointer (cWPtr), or a pair cGlobalRef {object, id} (global_ref.h); or through a getter and a
// setter. Only the pair keeps an id whose object is missing: a pair read before its owner's Init
// with attribute 26 holds only the id, and the owner's Init links it (cObject::Init). With
// attribute 43 ids name resources (the manager's name table, keyed by the CRC-32 of the
// resource's name) instead of global objects.
//
// Flags 0x1100. Text: "FFFFFFFF" and the target's name with attribute 43 (or for the property
// "Base" of a class with class attribute 15), else the target's id "%u". Display text: the
// target's name (or "unknown" for an id that finds nothing, "nullptr" for none), " {", the id,
// "}". Binary form: the id as a big-endian 32-bit word. The checksum folds the hash of the text.
//
// Declared one line: declare.Add<cPropertyGPtr>("Material", &cFoo::m_material).Flag(kPropAttrResourceByName).

#include "engine/core/object/global_ref.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_object_location.h"

class cGlobalObject;
class cStream;

class cPropertyGPtr : public cProperty, public cGlobalRefLocation {
    BRISOLT_CLASS(cPropertyGPtr, cProperty);

public:
    template <typename C>
    cPropertyGPtr(const char* name, cGlobalRef C::*pair) : cProperty(name), m_pair(pair)
    {
        SetFlags(kPropertyGlobal | kPropertyGlobalArray);
    }
    template <typename... Location>
    explicit cPropertyGPtr(const char* name, Location... location) : cProperty(name), m_location(location...)
    {
        SetFlags(kPropertyGlobal | kPropertyGlobalArray);
    }

    using cProperty::GetMemoryUsage;

    cGlobalRef* GlobalRef(cObject* owner) const override;

    // The target's usage with kMemoryUsageShared, else 0.
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    // "FFFFFFFF" and a name: the resource of that name; else a base-10 id, stored as ReadBinary
    // stores it. With attribute 26 before the owner's Init, a name only clears a pair.
    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    cStringW ToDisplayString(const cObject* owner, int32_t index) const override;
    cObject* GetObject(const cObject* owner, int32_t index) const override;
    // A pair becomes {object, its id}; an object that is no global object, or not of the
    // class of a typed member (cFoo*), is stored as none.
    void SetObject(cObject* owner, int32_t index, cObject* object) const override;
    // The binary forms (WriteBinary, ReadBinary) on the saver's and loader's streams.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    // The target's copy when the copy context made one (filled), else the same target (a pair
    // with its id).
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;
    void CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const override;

    // The target's id (a pair's stored id while its object is missing); the stream's result.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    // Reads an id and stores it (StoreId). A short read leaves the value and gives false.
    bool ReadBinary(cObject* owner, cStream& stream) const;
    // Without a pair: the object the id finds (or none). A pair: {null, id} with attribute 26
    // before the owner's Init; else {the object found, id}.
    void StoreId(cObject* owner, uint32_t id) const;

private:
    bool WritesName(const cObject* owner) const;
    // The stored id of a pair, else the target's id.
    uint32_t ReferenceId(const cObject* owner) const;
    bool IsEarly(const cObject* owner) const;

    cObjectPointerLocation m_location;
    cMemberLocation<cGlobalRef> m_pair;
};

// What the global-reference kinds share.
// The object's global id; 0 for null or an object that is no global object.
uint32_t GlobalIdOf(const cObject* object);
// The resource (name table) or global object (object table) of the id; null for 0, an unknown id
// or no manager.
cGlobalObject* FindGlobal(uint32_t id, bool resource);
// The key of a resource name in the name table: its CRC-32.
uint32_t ResourceNameKey(const cString& name);
// The resource that the name after "FFFFFFFF" in the text names: the name table by the CRC-32 of
// the name (8-bit), else g_findResourceByPath.
cGlobalObject* FindResourceNamed(const cStringW& text);
// The resource manager's lookup by path (lower-cased, "\" turned into "/"), for names the name
// table does not know; set while a resource manager exists.
inline cGlobalObject* (*g_findResourceByPath)(const cString& path) = nullptr;
// "FFFFFFFF" and the object's name.
cStringW NamedReferenceText(const cObject* target);
// "%u" of the id.
cStringW IdText(uint32_t id);
// The target's name, else "unknown" for a non-zero id, else "nullptr"; then " {id}".
cStringW ReferenceDisplayText(const cObject* target, uint32_t id);
