#pragma once
// The reflection record of one engine class: its name, its place in the class tree, its
// factory, its instance size, its attributes and its properties.
//
// Records are made during static initialisation (see class_registry.h) and only read once the
// hierarchy is finalised; they have no lock.
// Is-a code and mask: 0 until finalisation; the mask has the form 2^k - 1 and is longer than
// the parent's; the lowest bits of a code hold the branches nearest the root, so a class C is
// a B exactly when B's mask <= C's mask and (C's code & B's mask) == B's code.

#include "engine/core/containers/array.h"
#include "engine/core/reflection/attribute_set.h"
#include "engine/core/reflection/class_property_table.h"

#include <cstdint>

class cClassRegistry;
class cObject;

class cClassRecord {
public:
    // Makes a new instance in the given memory pool; null when the pool is exhausted.
    using Factory = cObject* (*)(int pool);

    // Allocates a record from pool 0, adds it to its parent's children (taking a copy of the
    // parent's attributes) and enters it in the registry's name table. `name` must outlive the
    // record (class names are literals). Null when the record cannot be allocated.
    static cClassRecord* Create(cClassRegistry& registry, const char* name, cClassRecord* parent,
                                Factory factory, uint32_t instanceSize);
    static void Destroy(cClassRecord* record);

    cClassRecord(const cClassRecord&) = delete;
    cClassRecord& operator=(const cClassRecord&) = delete;

    const char* Name() const { return m_name; }
    uint32_t NameHash() const { return m_nameHash; }
    uint32_t IsACode() const { return m_isACode; }
    uint32_t IsAMask() const { return m_isAMask; }
    // -1 until finalisation, then 1 upwards; message keys use it.
    int32_t Index() const { return m_index; }
    const cClassRecord* Parent() const { return m_parent; }
    // The only concrete class below this one: itself without children, the child's sole leaf
    // with exactly one child, null with two or more. Set at finalisation.
    const cClassRecord* SoleLeaf() const { return m_soleLeaf; }
    bool HasFactory() const { return m_factory != nullptr; }
    Factory GetFactory() const { return m_factory; }
    uint32_t InstanceSize() const { return m_instanceSize; }
    // Ascending byte order of the names.
    const cArray<cClassRecord*>& Children() const { return m_children; }
    cAttributeSet& Attributes() { return m_attributes; }
    const cAttributeSet& Attributes() const { return m_attributes; }
    // Declared and inherited properties; complete once the hierarchy is finalised.
    cClassPropertyTable& Properties() { return m_properties; }
    const cClassPropertyTable& Properties() const { return m_properties; }

    // True when `cls` is `base` or derives from it.
    static bool IsA(const cClassRecord* base, const cClassRecord* cls)
    {
        return base->m_isAMask <= cls->m_isAMask && (cls->m_isACode & base->m_isAMask) == base->m_isACode;
    }
    // The most derived class that both derive from.
    static const cClassRecord* NearestCommonClass(const cClassRecord* a, const cClassRecord* b);

    // The factory's object with SetupProperties(0) run on it; null without a factory or when the
    // pool is exhausted.
    static cObject* CreateInstance(const cClassRecord* record, int pool);
    // Stores a new instance in `slot` with reference counting (old occupant released, new one
    // referenced) and sets it up; without a factory releases the occupant and clears the slot.
    static void CreateInstanceInto(const cClassRecord* record, cObject*& slot, int pool);

    // The record followed by every record below it, breadth first, children in stored order.
    static void CollectDerived(const cClassRecord* record, cArray<const cClassRecord*>& out);
    // Every class without children at or below the record, depth first.
    static void CollectLeafClasses(const cClassRecord* record, cArray<const cClassRecord*>& out);
    // Orders by class attribute 65 (initialisation order, absent = 0), highest first.
    static void SortByInitOrder(cArray<const cClassRecord*>& records);

    // h = h*31 + c over the bytes, from 0.
    static uint32_t HashName(const char* name);

private:
    friend class cClassRegistry;

    cClassRecord(const char* name, cClassRecord* parent, Factory factory, uint32_t instanceSize);
    ~cClassRecord() = default;

    void AddChild(cClassRecord* child);
    // Completes the class's property table; the parent's must be complete.
    void CompletePropertyTable() { m_properties.Complete(); }

    const char* m_name;
    uint32_t m_isACode = 0;
    uint32_t m_isAMask = 0;
    int32_t m_index = -1;
    uint32_t m_nameHash;
    cClassRecord* m_parent;
    const cClassRecord* m_soleLeaf;
    uint32_t m_instanceSize;
    cArray<cClassRecord*> m_children;
    Factory m_factory;
    cAttributeSet m_attributes;
    cClassPropertyTable m_properties;
};
