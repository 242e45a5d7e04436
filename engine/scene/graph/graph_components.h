#pragma once
// What can be attached to graphs and their nodes: the abstract component classes, and the inline
// holder of at most three owned components that graphs and nodes keep them in.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/property_pointer_array.h"

#include <cstdint>

// A component of a graph node; "Node" points back at the owning c3DGraphNode.
class c3DGraphNodeComponent : public cObject {
    BRISOLT_CLASS(c3DGraphNodeComponent, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cWPtr Node;
};

// A component of a graph; "Graph" points back at the owning c3DGraph.
class c3DGraphComponent : public cObject {
    BRISOLT_CLASS(c3DGraphComponent, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cWPtr Graph;
};

// Up to three owned components, held inline. Scripts and files fill them through the owner's
// array accessor (Access): inserting a fourth and storing at index 3 or more change nothing;
// removing one moves the last into its place.
class cGraphComponentSlots {
public:
    static constexpr int32_t kCapacity = 3;

    cGraphComponentSlots() = default;
    cGraphComponentSlots(const cGraphComponentSlots&) = delete;
    cGraphComponentSlots& operator=(const cGraphComponentSlots&) = delete;
    // Destroys the components, the last first.
    ~cGraphComponentSlots();

    int32_t Count() const { return m_count; }
    cObject* At(int32_t index) const { return m_slots[index]; }

    // The array operations of array_operation.h. An object that an insert or a store refuses
    // does not join: when nothing else holds it, it is kept out of sight until the slots go, so
    // a file offering a fourth component leaks nothing.
    int32_t Access(int32_t op, int32_t index, cObject** slot);

private:
    bool Inside(int32_t index) const { return index >= 0 && index < m_count; }
    int32_t Insert(int32_t index, cObject** slot);
    void Replace(int32_t index, cObject* object);
    // Destroys the element; the last takes its slot.
    void Remove(int32_t index);
    // Hands the element back with reference count 0; the last takes its slot.
    cObject* TakeOut(int32_t index);
    void Refuse(cObject** slot);

    cObject* m_slots[kCapacity] = {};
    int32_t m_count = 0;
    cSPtrArray<> m_refused;
};

// The property kind of component slots: owned elements through the owner's accessor that must
// be of the element class (another object is stored as null, and fails a file's load).
class cPropertyGraphComponents : public cPropertyMPtrArray {
public:
    template <typename C>
    cPropertyGraphComponents(const char* name, int32_t (C::*accessor)(int32_t, int32_t, cObject**),
                             cClassRecord* (*elementClass)())
        : cPropertyMPtrArray(name, accessor), m_elementClass(elementClass)
    {
    }

    const cClassRecord* TargetClass() const override { return m_elementClass(); }

private:
    cClassRecord* (*m_elementClass)();
};
