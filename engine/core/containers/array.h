#pragma once
// The engine's dynamic array: {pool slot, count, capacity, elements}.
//
// Invariants: 0 <= count <= capacity; elements is null exactly when capacity is 0; storage is
// 16-byte aligned and comes from the array's pool slot (pool 0 when none was given); elements
// at and beyond count are not constructed. Reserve never shrinks.
//
// Growth on append: arrays of pointers grow by 4 below 8 elements and by half from 8 on
// (0 -> 4 -> 8 -> 12 -> 18 -> 27); every other element type grows by exactly 4. Lists that
// nothing outside the engine sees the capacity of, and that may grow long, ask for the
// pointers' growth (Geometric), so that filling them stays linear.
// Element types must be movable; a move constructor that fixes self-references (weak pointers)
// keeps working when the storage moves. The array has no lock: its owner serialises access.

#include "engine/core/memory/memory_pools.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

enum class cArrayGrowth {
    Pointer,                // +4 below 8 elements, else +count/2
    ByFour,                 // +4
    Geometric = Pointer,    // the pointers' growth for a list of any element type
};

template <typename T>
inline constexpr cArrayGrowth kDefaultArrayGrowth =
    std::is_pointer_v<T> ? cArrayGrowth::Pointer : cArrayGrowth::ByFour;

template <typename T, cArrayGrowth Growth = kDefaultArrayGrowth<T>>
class cArray {
    static_assert(alignof(T) <= 16, "array storage is 16-byte aligned");

public:
    using value_type = T;

    // A null pool means pool 0, looked up at the first allocation.
    explicit cArray(cMemoryPool* pool = nullptr) : m_pool(pool) {}
    cArray(const cArray& other) : m_pool(other.m_pool) { Assign(other); }
    cArray(cArray&& other) noexcept { TakeOver(other); }
    ~cArray() { Clear(); }

    // Copy assignment keeps this array's own pool.
    cArray& operator=(const cArray& other)
    {
        if (this != &other) {
            Assign(other);
        }
        return *this;
    }
    cArray& operator=(cArray&& other) noexcept
    {
        if (this != &other) {
            Clear();
            TakeOver(other);
        }
        return *this;
    }

    // The slot storage comes from (pool 0 when none was given).
    cMemoryPool* Pool() const { return m_pool != nullptr ? m_pool : cMemoryManager::GetPool(0); }
    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }

    T* Data() { return m_elements; }
    const T* Data() const { return m_elements; }
    T& operator[](int32_t i) { return m_elements[i]; }
    const T& operator[](int32_t i) const { return m_elements[i]; }
    T& Back() { return m_elements[m_count - 1]; }
    const T& Back() const { return m_elements[m_count - 1]; }
    T* begin() { return m_elements; }
    T* end() { return m_elements + m_count; }
    const T* begin() const { return m_elements; }
    const T* end() const { return m_elements + m_count; }

    // The capacity an append on a full array of `count` elements asks for.
    static constexpr int32_t GrownCapacity(int32_t count)
    {
        if constexpr (Growth == cArrayGrowth::Pointer) {
            return count < 8 ? count + 4 : count + count / 2;
        } else {
            return count + 4;
        }
    }

    // Makes room for exactly n elements when the capacity is below n. False when the pool is
    // exhausted (the array is then unchanged).
    bool Reserve(int32_t n);

    // Appends; false (array unchanged) when the storage cannot grow.
    bool PushBack(T value);
    template <typename... Args>
    T* EmplaceBack(Args&&... args);
    void PopBack() { m_elements[--m_count].~T(); }

    // Inserts before `index` (0..count); the later elements move up by one.
    bool Insert(int32_t index, T value);
    // Removes the element at `index`; the later elements move down by one.
    void RemoveAt(int32_t index);
    // Removes the first element equal to `value`; false when there is none.
    bool Remove(const T& value);
    int32_t IndexOf(const T& value) const;

    // Growing reserves exactly n when n is not below the capacity and value-initialises the new
    // elements (null for pointers); shrinking destroys the elements cut off and keeps the storage.
    // A negative n is refused (false, array unchanged).
    bool SetCount(int32_t n);
    // Destroys every element, frees the storage; count and capacity become 0.
    void Clear();
    // Makes this array a copy of `other`; when the capacity is below other's count the array is
    // emptied and reserved for exactly that count first.
    bool Assign(const cArray& other);

private:
    cMemoryPool* AllocationPool()
    {
        if (m_pool == nullptr) {
            m_pool = cMemoryManager::GetPool(0);
        }
        return m_pool;
    }
    bool GrowIfFull() { return m_count < m_capacity || Reserve(GrownCapacity(m_count)); }
    void DestroyRange(int32_t from, int32_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int32_t i = from; i < to; ++i) {
                m_elements[i].~T();
            }
        }
    }
    void TakeOver(cArray& other)
    {
        m_pool = other.m_pool;
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_elements = std::exchange(other.m_elements, nullptr);
    }

    cMemoryPool* m_pool = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    T* m_elements = nullptr;
};

template <typename T, cArrayGrowth G>
bool cArray<T, G>::Reserve(int32_t n)
{
    if (n <= m_capacity) {
        return true;
    }
    T* storage = static_cast<T*>(AllocFromSlot(AllocationPool(), sizeof(T) * static_cast<size_t>(n)));
    if (storage == nullptr) {
        return false;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
        if (m_count > 0) {
            std::memcpy(static_cast<void*>(storage), m_elements, sizeof(T) * static_cast<size_t>(m_count));
        }
    } else {
        for (int32_t i = 0; i < m_count; ++i) {
            new (&storage[i]) T(std::move(m_elements[i]));
            m_elements[i].~T();
        }
    }
    FreeToPool(m_elements);
    m_elements = storage;
    m_capacity = n;
    return true;
}

template <typename T, cArrayGrowth G>
bool cArray<T, G>::PushBack(T value)
{
    if (!GrowIfFull()) {
        return false;
    }
    new (&m_elements[m_count]) T(std::move(value));
    ++m_count;
    return true;
}

// When the array is full the element is built before the storage moves, so the arguments may
// refer to elements of this array.
template <typename T, cArrayGrowth G>
template <typename... Args>
T* cArray<T, G>::EmplaceBack(Args&&... args)
{
    if (m_count == m_capacity) {
        T value(std::forward<Args>(args)...);
        return PushBack(std::move(value)) ? &Back() : nullptr;
    }
    T* element = new (&m_elements[m_count]) T(std::forward<Args>(args)...);
    ++m_count;
    return element;
}

template <typename T, cArrayGrowth G>
bool cArray<T, G>::Insert(int32_t index, T value)
{
    if (index < 0 || index > m_count || !GrowIfFull()) {
        return false;
    }
    if (index == m_count) {
        new (&m_elements[m_count]) T(std::move(value));
    } else {
        new (&m_elements[m_count]) T(std::move(m_elements[m_count - 1]));
        for (int32_t i = m_count - 1; i > index; --i) {
            m_elements[i] = std::move(m_elements[i - 1]);
        }
        m_elements[index] = std::move(value);
    }
    ++m_count;
    return true;
}

template <typename T, cArrayGrowth G>
void cArray<T, G>::RemoveAt(int32_t index)
{
    for (int32_t i = index; i + 1 < m_count; ++i) {
        m_elements[i] = std::move(m_elements[i + 1]);
    }
    m_elements[--m_count].~T();
}

template <typename T, cArrayGrowth G>
bool cArray<T, G>::Remove(const T& value)
{
    int32_t index = IndexOf(value);
    if (index < 0) {
        return false;
    }
    RemoveAt(index);
    return true;
}

template <typename T, cArrayGrowth G>
int32_t cArray<T, G>::IndexOf(const T& value) const
{
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_elements[i] == value) {
            return i;
        }
    }
    return -1;
}

template <typename T, cArrayGrowth G>
bool cArray<T, G>::SetCount(int32_t n)
{
    if (n < 0) {
        return false;
    }
    if (n < m_count) {
        DestroyRange(n, m_count);
        m_count = n;
        return true;
    }
    if (!Reserve(n)) {
        return false;
    }
    for (int32_t i = m_count; i < n; ++i) {
        new (&m_elements[i]) T();
    }
    m_count = n;
    return true;
}

template <typename T, cArrayGrowth G>
void cArray<T, G>::Clear()
{
    DestroyRange(0, m_count);
    FreeToPool(m_elements);
    m_elements = nullptr;
    m_count = 0;
    m_capacity = 0;
}

template <typename T, cArrayGrowth G>
bool cArray<T, G>::Assign(const cArray& other)
{
    if (this == &other) {
        return true;
    }
    if (m_capacity < other.m_count) {
        Clear();
        if (!Reserve(other.m_count)) {
            return false;
        }
    }
    int32_t common = m_count < other.m_count ? m_count : other.m_count;
    for (int32_t i = 0; i < common; ++i) {
        m_elements[i] = other.m_elements[i];
    }
    for (int32_t i = common; i < other.m_count; ++i) {
        new (&m_elements[i]) T(other.m_elements[i]);
    }
    DestroyRange(other.m_count, m_count);
    m_count = other.m_count;
    return true;
}

// The engine's list of pointers.
template <typename T>
using cPtrArray = cArray<T*>;
