/*
 * Implements the attribute set: flag ids 0 to 63 are bits of a 64-bit mask, while value attributes
 * sit in an array sorted by ascending id, which Insert, Remove and Find rely on to stop at the
 * first id not smaller than the one sought.
 */
#include "engine/core/reflection/attribute_set.h"

#include "engine/core/reflection/attribute.h"

namespace {

uint64_t FlagBit(int32_t id)
{
    // Called only for ids IsFlagId accepts, so the shift count stays below 64.
    return uint64_t(1) << id;
}

bool IsFlagId(int32_t id)
{
    return id >= 0 && id < kFirstValueAttributeId;
}

}  // namespace

bool cAttributeSet::Has(int32_t id) const
{
    // Negative and value ids report false here and are ignored by Set.
    return IsFlagId(id) && (m_mask & FlagBit(id)) != 0;
}

void cAttributeSet::Set(int32_t id)
{
    if (IsFlagId(id)) {
        m_mask |= FlagBit(id);
    }
}

bool cAttributeSet::Insert(cAttribute* attribute)
{
    int32_t id = attribute->Id();
    int32_t i = 0;
    // Finds the first id not smaller: with ids {64, 66, 96}, inserting 68 goes at index 2, while
    // inserting 66 replaces index 1.
    while (i < m_values.Count() && m_values[i]->Id() < id) {
        ++i;
    }
    if (i < m_values.Count() && m_values[i]->Id() == id) {
        m_values[i] = attribute;
        return true;
    }
    return m_values.Insert(i, attribute);
}

void cAttributeSet::Remove(int32_t id)
{
    if (IsFlagId(id)) {
        m_mask &= ~FlagBit(id);
        return;
    }
    // The sorted order lets the scan stop once ids pass the one sought.
    for (int32_t i = 0; i < m_values.Count() && m_values[i]->Id() <= id; ++i) {
        if (m_values[i]->Id() == id) {
            m_values.RemoveAt(i);
            return;
        }
    }
}

cAttribute* cAttributeSet::Find(int32_t id) const
{
    for (cAttribute* attribute : m_values) {
        if (attribute->Id() >= id) {
            return attribute->Id() == id ? attribute : nullptr;
        }
    }
    return nullptr;
}

int32_t cAttributeSet::GetValue(int32_t id, int32_t defaultValue) const
{
    const cAttributeInt* attribute = FindAs<cAttributeInt>(id);
    return attribute != nullptr ? attribute->Value() : defaultValue;
}

void cAttributeSet::InitAll()
{
    for (cAttribute* attribute : m_values) {
        // The mark lives on the shared attribute object, so an attribute reached through several
        // subclass sets resolves only once.
        if (!attribute->HasFlags(kObjectMarked)) {
            attribute->Resolve();
            attribute->SetFlags(kObjectMarked);
        }
    }
}

bool cAttributeSet::CopyFrom(const cAttributeSet& other)
{
    m_mask = other.m_mask;
    // Copies the pointers, so both sets share the same attribute objects.
    return m_values.Assign(other.m_values);
}
