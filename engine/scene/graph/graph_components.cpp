/*
 * Declares the back-pointer properties of the two component classes and implements the three-slot
 * holder behind a graph's or node's component accessor. Access turns each array operation into a
 * private helper. Inserts shift later slots up, removals move the last element into the gap and
 * destroy what they drop, and stores destroy the object they replace. An object that cannot be
 * stored goes to Refuse, which clears the caller's slot.
 */
#include "engine/scene/graph/graph_components.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DGraphNodeComponent);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DGraphComponent);

void c3DGraphNodeComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Node", &c3DGraphNodeComponent::Node).Flag(kPropAttrOwnerPointer);
}

void c3DGraphComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Graph", &c3DGraphComponent::Graph).Flag(kPropAttrOwnerPointer);
}

cGraphComponentSlots::~cGraphComponentSlots()
{
    // Removing from the end means Remove never has to move another element before destroying this
    // one.
    while (m_count > 0) {
        Remove(m_count - 1);
    }
}

int32_t cGraphComponentSlots::Access(int32_t op, int32_t index, cObject** slot)
{
    switch (op) {
    case kArrayOpCount:
        return m_count;
    case kArrayOpCapacity:
    case kArrayOpReserve:
        return kCapacity;
    case kArrayOpInsert:
        return Insert(index, slot);
    // Only occupied indices can be stored to: with two components, a store at index 2 is refused,
    // not appended.
    case kArrayOpReplace:
        if (Inside(index)) {
            Replace(index, *slot);
        } else {
            Refuse(slot);
        }
        return 0;
    case kArrayOpRemove:
        if (Inside(index)) {
            Remove(index);
        }
        return 0;
    case kArrayOpExtract:
        *slot = Inside(index) ? TakeOut(index) : nullptr;
        return 0;
    case kArrayOpRead:
        *slot = Inside(index) ? m_slots[index] : nullptr;
        return 0;
    default:
        return 0;
    }
}

int32_t cGraphComponentSlots::Insert(int32_t index, cObject** slot)
{
    cObject* object = *slot;
    if (m_count == kCapacity) {
        Refuse(slot);
        return -1;
    }
    // An out-of-range index appends: with two components, index 7 becomes 2.
    if (index < 0 || index > m_count) {
        index = m_count;
    }
    for (int32_t i = m_count; i > index; --i) {
        m_slots[i] = m_slots[i - 1];
    }
    if (object != nullptr) {
        object->MarkMemberOwned();
    }
    m_slots[index] = object;
    ++m_count;
    return index;
}

void cGraphComponentSlots::Replace(int32_t index, cObject* object)
{
    cObject* old = m_slots[index];
    if (old == object) {
        return;
    }
    m_slots[index] = object;
    if (old != nullptr) {
        old->Destroy();
    }
    if (object != nullptr) {
        object->MarkMemberOwned();
    }
}

void cGraphComponentSlots::Remove(int32_t index)
{
    cObject* object = m_slots[index];
    // From [A, B, C], Remove(0) gives [C, B] with the third slot null; removing the last element
    // moves it onto itself before the slot is nulled.
    m_slots[index] = m_slots[--m_count];
    m_slots[m_count] = nullptr;
    if (object != nullptr) {
        object->Destroy();
    }
}

cObject* cGraphComponentSlots::TakeOut(int32_t index)
{
    cObject* object = m_slots[index];
    // Clearing the slot first leaves Remove nothing to destroy.
    m_slots[index] = nullptr;
    Remove(index);
    if (object != nullptr) {
        object->SetRefCount(0);
    }
    return object;
}

void cGraphComponentSlots::Refuse(cObject** slot)
{
    cObject* object = *slot;
    *slot = nullptr;
    if (object != nullptr && object->RefCount() == 0) {
        m_refused.PushBack(object);
    }
}
