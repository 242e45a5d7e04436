#pragma once
// GameVector: the game layer's vector of plain values {begin, end, capacity end, ownership}.
// The ownership kind says who frees the storage: Owns frees it with the vector; Borrows never
// frees it; OwnsLoadedBlock frees it like Owns and marks the one vector through which a loaded
// data block is owned. A copy always gets its own storage and the kind Owns. Allocation failures
// leave the vector empty and are reported by return value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

enum class VectorOwnership : uint32_t {
    Owns = 0,
    OwnsLoadedBlock = 0x7FFFFFFE,
    Borrows = 0x7FFFFFFF,
};

template <typename T>
class GameVector {
    static_assert(std::is_trivially_copyable_v<T>, "a game vector holds plain values");

public:
    GameVector() = default;
    GameVector(const GameVector& other) { CopyFrom(other); }
    GameVector(GameVector&& other) noexcept { TakeOver(other); }
    ~GameVector() { Clear(); }

    GameVector& operator=(const GameVector& other)
    {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    GameVector& operator=(GameVector&& other) noexcept
    {
        if (this != &other) {
            Clear();
            TakeOver(other);
        }
        return *this;
    }

    // Owned, zero-filled storage for capacity values, none in use; false (and empty) when the
    // storage cannot be allocated.
    bool Reserve(std::size_t capacity)
    {
        Clear();
        if (capacity == 0)
            return true;
        T* storage = new (std::nothrow) T[capacity]();
        if (storage == nullptr)
            return false;
        m_begin = storage;
        m_end = storage;
        m_capacityEnd = storage + capacity;
        return true;
    }
    // Owned, zero-filled storage holding count values.
    bool Resize(std::size_t count)
    {
        if (!Reserve(count))
            return false;
        m_end = m_capacityEnd;
        return true;
    }
    // Points at storage that someone else frees.
    static GameVector Borrow(T* values, std::size_t count)
    {
        GameVector vector;
        vector.m_begin = values;
        vector.m_end = values + count;
        vector.m_capacityEnd = vector.m_end;
        vector.m_ownership = VectorOwnership::Borrows;
        return vector;
    }

    // Appends a copy when there is room; never grows.
    bool PushBack(const T& value)
    {
        if (m_end == m_capacityEnd)
            return false;
        *m_end++ = value;
        return true;
    }
    // Appends copies of all the values when there is room for all; never grows.
    bool Append(std::span<const T> values)
    {
        if (values.size() > static_cast<std::size_t>(m_capacityEnd - m_end))
            return false;
        m_end = std::copy(values.begin(), values.end(), m_end);
        return true;
    }
    // Frees the storage unless it is borrowed; the vector is empty and owns nothing.
    void Clear()
    {
        if (m_ownership != VectorOwnership::Borrows)
            delete[] m_begin;
        m_begin = m_end = m_capacityEnd = nullptr;
        m_ownership = VectorOwnership::Owns;
    }
    void SetOwnership(VectorOwnership ownership) { m_ownership = ownership; }

    T* Data() { return m_begin; }
    const T* Data() const { return m_begin; }
    std::size_t Count() const { return static_cast<std::size_t>(m_end - m_begin); }
    std::size_t Capacity() const { return static_cast<std::size_t>(m_capacityEnd - m_begin); }
    bool Empty() const { return m_begin == m_end; }
    VectorOwnership Ownership() const { return m_ownership; }
    T& operator[](std::size_t i) { return m_begin[i]; }
    const T& operator[](std::size_t i) const { return m_begin[i]; }
    std::span<T> Span() { return {m_begin, Count()}; }
    std::span<const T> Span() const { return {m_begin, Count()}; }

private:
    void CopyFrom(const GameVector& other)
    {
        if (other.Capacity() == 0 || !Reserve(other.Capacity()))
            return;
        std::copy(other.m_begin, other.m_end, m_begin);
        m_end = m_begin + other.Count();
    }
    void TakeOver(GameVector& other)
    {
        m_begin = std::exchange(other.m_begin, nullptr);
        m_end = std::exchange(other.m_end, nullptr);
        m_capacityEnd = std::exchange(other.m_capacityEnd, nullptr);
        m_ownership = std::exchange(other.m_ownership, VectorOwnership::Owns);
    }

    T* m_begin = nullptr;
    T* m_end = nullptr;
    T* m_capacityEnd = nullptr;
    VectorOwnership m_ownership = VectorOwnership::Owns;
};
