#pragma once
// CountedRef: one reference to a counted engine object (AddRef / Release), shared by copies: a
// copy takes a reference of its own, so items copied into pages share their textures and texts.

#include "engine/core/object/counted_slot.h"

template <typename T>
class CountedRef {
public:
    CountedRef() = default;
    CountedRef(const CountedRef& other) { ReplaceCounted(m_object, other.m_object); }
    CountedRef& operator=(const CountedRef& other)
    {
        ReplaceCounted(m_object, other.m_object);
        return *this;
    }
    ~CountedRef() { ReleaseCounted(m_object); }

    // Holds `object` (a reference taken) in place of the current one.
    void Reset(T* object = nullptr) { ReplaceCounted(m_object, object); }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
