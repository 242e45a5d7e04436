#pragma once
// The attributes of a class record or of a property.
//
// Ids below 64 are flags: bit i of the mask is attribute i. Ids from 64 up are value attributes,
// kept in an array ordered by ascending id with at most one attribute per id. The set does not
// own its attributes: they live in static storage and a subclass's set shares its parent's.

#include "engine/core/containers/array.h"

#include <cstdint>

class cAttribute;

inline constexpr int32_t kFirstValueAttributeId = 64;

class cAttributeSet {
public:
    explicit cAttributeSet(cMemoryPool* pool = nullptr) : m_values(pool) {}

    uint64_t Mask() const { return m_mask; }
    const cArray<cAttribute*>& Values() const { return m_values; }

    // Flag ids (below 64).
    bool Has(int32_t id) const;
    void Set(int32_t id);

    // Replaces the attribute with the same id, or inserts it before the first larger id.
    bool Insert(cAttribute* attribute);
    // Flag ids clear their bit; value ids remove their attribute.
    void Remove(int32_t id);
    // The value attribute of the id, or null.
    cAttribute* Find(int32_t id) const;
    // The value attribute of the id when it is of kind T, else null.
    template <typename T>
    const T* FindAs(int32_t id) const
    {
        return dynamic_cast<const T*>(Find(id));
    }
    // The value of an Int attribute of the id, or the default when there is none.
    int32_t GetValue(int32_t id, int32_t defaultValue) const;
    // Resolves every attribute that is not yet resolved (shared attributes resolve once).
    void InitAll();
    // Takes the mask and the very attribute objects of `other`.
    bool CopyFrom(const cAttributeSet& other);

private:
    uint64_t m_mask = 0;
    cArray<cAttribute*> m_values;
};
