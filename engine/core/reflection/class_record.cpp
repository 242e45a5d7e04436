/*
 * Builds and queries the records of a class tree. Create allocates a record from pool 0, links it
 * under its parent in name order and enters it in the registry, and Destroy gives the block back.
 * The registry writes is-a codes, masks and sole leaves at finalisation, so NearestCommonClass
 * depends on finalisation having run. The collectors and SortByInitOrder read only children and
 * attributes.
 */
#include "engine/core/reflection/class_record.h"

#include "engine/core/object/object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/text/string.h"

#include <cstring>
#include <utility>

cClassRecord* cClassRecord::Create(cClassRegistry& registry, const char* name, cClassRecord* parent,
                                   Factory factory, uint32_t instanceSize)
{
    void* block = AllocFromPool(0, sizeof(cClassRecord));
    if (block == nullptr) {
        return nullptr;
    }
    auto* record = new (block) cClassRecord(name, parent, factory, instanceSize);
    if (parent != nullptr) {
        parent->AddChild(record);
    }
    registry.EnterName(record);
    return record;
}

void cClassRecord::Destroy(cClassRecord* record)
{
    if (record != nullptr) {
        record->~cClassRecord();
        FreeToPool(record);
    }
}

cClassRecord::cClassRecord(const char* name, cClassRecord* parent, Factory factory, uint32_t instanceSize)
    : m_name(name),
      m_nameHash(HashName(name)),
      m_parent(parent),
      m_soleLeaf(this),
      m_instanceSize(instanceSize),
      m_factory(factory),
      m_properties(parent != nullptr ? &parent->m_properties : nullptr)
{
}

uint32_t cClassRecord::HashName(const char* name)
{
    return cString::HashChars(name, static_cast<int32_t>(std::strlen(name)));
}

void cClassRecord::AddChild(cClassRecord* child)
{
    // The child copies the parent's attributes as they are at this moment, so attributes inserted
    // into the parent later do not reach it.
    child->m_attributes.CopyFrom(m_attributes);
    int32_t position = 0;
    // Stops at the first sibling whose name is not smaller, so an equal name goes in front of the
    // existing one; adding B2 to B1, B3 stops at position 1.
    while (position < m_children.Count() && std::strcmp(m_children[position]->m_name, child->m_name) < 0) {
        ++position;
    }
    m_children.Insert(position, child);
}

const cClassRecord* cClassRecord::NearestCommonClass(const cClassRecord* a, const cClassRecord* b)
{
    if (a == b) {
        return a;
    }
    const cClassRecord* x = b->m_isAMask < a->m_isAMask ? b : a;
    uint32_t difference = a->m_isACode ^ b->m_isACode;
    // The low bits in which both codes agree: the code of their common ancestry.
    uint32_t common = difference == 0 ? x->m_isAMask : (difference & (~difference + 1)) - 1;
    if (common >= x->m_isAMask) {
        return x;
    }
    // With X (code 0b00, mask 0b11) and Y (0b10, 0b11) the difference 0b10 gives common 0b01, and
    // X climbs to the root, whose mask is 0. Before finalisation every code and mask is 0, so x is
    // returned at once.
    while (x->m_isAMask > common) {
        x = x->m_parent;
    }
    return x;
}

cObject* cClassRecord::CreateInstance(const cClassRecord* record, int pool)
{
    if (record->m_factory == nullptr) {
        return nullptr;
    }
    cObject* object = record->m_factory(pool);
    if (object != nullptr) {
        object->SetupProperties(0);
    }
    return object;
}

void cClassRecord::CreateInstanceInto(const cClassRecord* record, cObject*& slot, int pool)
{
    cObject* object = record->m_factory != nullptr ? record->m_factory(pool) : nullptr;
    if (object != nullptr) {
        object->AddRef();
    }
    // The slot is updated before the old occupant is released, and SetupProperties runs after
    // both, on an object the slot already references.
    cObject* old = std::exchange(slot, object);
    if (old != nullptr) {
        old->Release();
    }
    if (object != nullptr) {
        object->SetupProperties(0);
    }
}

void cClassRecord::CollectDerived(const cClassRecord* record, cArray<const cClassRecord*>& out)
{
    // out serves as its own queue, starting after what it already held, so earlier entries stay in
    // front and are not expanded; Count is reread as children are appended.
    int32_t next = out.Count();
    out.PushBack(record);
    for (; next < out.Count(); ++next) {
        for (const cClassRecord* child : out[next]->m_children) {
            out.PushBack(child);
        }
    }
}

void cClassRecord::CollectLeafClasses(const cClassRecord* record, cArray<const cClassRecord*>& out)
{
    if (record->m_children.IsEmpty()) {
        out.PushBack(record);
        return;
    }
    for (const cClassRecord* child : record->m_children) {
        CollectLeafClasses(child, out);
    }
}

// A double-ended selection sort: each pass moves the largest remaining value to the front and
// the smallest to the back; it ends early once a pass finds the rest all equal.
void cClassRecord::SortByInitOrder(cArray<const cClassRecord*>& records)
{
    auto value = [&](int32_t i) { return records[i]->m_attributes.GetValue(kClassAttrInitOrder, 0); };
    int32_t front = 0;
    int32_t back = records.Count() - 1;
    while (front < back) {
        // Makes the front value at least the back one; {1, 7} becomes {7, 1} here, and with no
        // interior the loop then ends.
        if (value(front) < value(back)) {
            std::swap(records[front], records[back]);
        }
        int32_t largest = -1;
        int32_t largestValue = value(front);
        int32_t smallest = -1;
        int32_t smallestValue = value(back);
        for (int32_t i = front + 1; i < back; ++i) {
            int32_t v = value(i);
            if (v > largestValue) {
                largest = i;
                largestValue = v;
            }
            if (v <= smallestValue) {
                smallest = i;
                smallestValue = v;
            }
        }
        // Trace {0, 5, 2, 9, 1}: the first pass gives {1, 5, 2, 9, 0}, then {9, 5, 2, 1, 0}, and
        // the next pass finds nothing to move.
        if (largest >= 0) {
            std::swap(records[front], records[largest]);
        }
        if (smallest >= 0 && smallestValue < value(back)) {
            std::swap(records[smallest], records[back]);
        }
        // {4, 4, 4, 4} stops here on the first pass, with smallest and largest both 4.
        if (smallestValue >= largestValue) {
            break;
        }
        ++front;
        --back;
    }
}
