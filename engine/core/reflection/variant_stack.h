#pragma once
// A short sequence of typed values held inline: the argument list of reflected calls and the
// payload of most engine messages. Usually a local object: filled by pushes, passed by address
// to a send or a call, cleared by its destructor.
//
// Value i lives at the value area's start plus entry i's offset and has entry i's row; each
// offset is a multiple of its row's alignment and follows the previous value's end. At most
// kMaxValues values fit in kValueAreaSize bytes, gaps included; a push beyond either limit is
// refused. The area is twice the 32-bit layout's 128 bytes, so every sequence that fits there
// fits here: no value and no alignment more than doubles on 64 bits.

#include "engine/core/object/object.h"
#include "engine/core/reflection/value_type.h"

#include <cstdint>

class cVariantStack : public cObject {
    BRISOLT_CLASS(cVariantStack, cObject);

public:
    static constexpr int32_t kMaxValues = 9;
    static constexpr uint32_t kValueAreaSize = 256;

    // Empty; the object takes its pool from the current pool word, so stacks may live on the
    // program stack.
    cVariantStack() = default;
    ~cVariantStack() override;

    // The stack becomes one "int" / one "cWPtr" to the object.
    void FromInt(int32_t value);
    void FromObject(cObject* object);

    // Appends a value of the row's type: constructed, then copied from `source` (Push) or left
    // empty for the caller to fill (PushSlot). Returns the value's address, or null, with the
    // stack unchanged, when the value would pass kMaxValues or the value area.
    void* Push(const cValueType& row, const void* source);
    void* PushSlot(const cValueType& row);
    // Appends a "cWPtr" linked into the object's weak-pointer list.
    void* PushObject(cObject* object);

    // Destructs every value in push order; the count becomes 0.
    void Clear();

    int32_t Count() const { return m_count; }
    const cValueType& TypeAt(int32_t i) const { return *m_entries[i].row; }
    uint32_t OffsetAt(int32_t i) const { return m_entries[i].offset; }
    void* ValueAt(int32_t i) { return m_values + m_entries[i].offset; }
    const void* ValueAt(int32_t i) const { return m_values + m_entries[i].offset; }
    // Value i when the stack holds an "int" there; false (value untouched) otherwise.
    bool IntAt(int32_t i, int32_t& value) const;

private:
    struct cEntry {
        uint32_t offset;
        const cValueType* row;
    };

    alignas(16) unsigned char m_values[kValueAreaSize];
    int32_t m_count = 0;
    cEntry m_entries[kMaxValues];
};
