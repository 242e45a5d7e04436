/*
 * Places values in the inline area and removes them. PushSlot picks the next offset that the row's
 * alignment allows and constructs the value there; Push and PushObject then fill that slot; Clear
 * runs each row's destructor. FromInt and FromObject clear first, so the stack ends with exactly
 * one value.
 */
#include "engine/core/reflection/variant_stack.h"

#include "engine/core/object/weak_ptr.h"

BRISOLT_REGISTER_CLASS(cVariantStack);

cVariantStack::~cVariantStack()
{
    Clear();
}

void cVariantStack::FromInt(int32_t value)
{
    Clear();
    Push(ValueType(eValueType::Int), &value);
}

bool cVariantStack::IntAt(int32_t i, int32_t& value) const
{
    // Rows are compared by address against kValueTypes' Int row, so only that table's row counts.
    // An index out of range returns false before any entry is read.
    if (i < 0 || i >= m_count || &TypeAt(i) != &ValueType(eValueType::Int)) {
        return false;
    }
    value = *static_cast<const int32_t*>(ValueAt(i));
    return true;
}

void cVariantStack::FromObject(cObject* object)
{
    Clear();
    PushObject(object);
}

void* cVariantStack::PushSlot(const cValueType& row)
{
    if (m_count >= kMaxValues) {
        return nullptr;
    }
    uint32_t offset = 0;
    if (m_count > 0) {
        const cEntry& last = m_entries[m_count - 1];
        // Rounds the previous value's end up to the row's alignment. After a float3 at 8, a mat4x3
        // takes 8 + 12 + 15 = 35, which rounds down to 32 at 16-alignment.
        offset = last.offset + last.row->size + row.alignment - 1;
        offset -= offset % row.alignment;
    }
    if (offset + row.size > kValueAreaSize) {
        return nullptr;
    }
    // The entry is recorded only after both limits pass, so a refused push leaves the stack
    // unchanged.
    m_entries[m_count++] = {offset, &row};
    void* value = m_values + offset;
    row.construct(value);
    return value;
}

void* cVariantStack::Push(const cValueType& row, const void* source)
{
    void* value = PushSlot(row);
    return value ? row.copy(value, source) : nullptr;
}

void* cVariantStack::PushObject(cObject* object)
{
    void* value = PushSlot(ValueType(eValueType::WPtr));
    if (value != nullptr) {
        static_cast<cWPtr*>(value)->Assign(object);
    }
    return value;
}

void cVariantStack::Clear()
{
    for (int32_t i = 0; i < m_count; ++i) {
        m_entries[i].row->destruct(ValueAt(i));
    }
    m_count = 0;
}
