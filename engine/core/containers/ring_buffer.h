#pragma once
// The engine's ring buffer: {pool slot, count, capacity, elements, head, tail}, first in first
// out. The network layer keeps its packet queues in rings of packet pointers.
//
// Invariants: 0 <= count <= capacity; head is the slot of the oldest element, tail the slot the
// next PushBack fills (tail == head when the ring is empty or full); elements is null exactly
// when capacity is 0. A full ring doubles (its first storage holds four) and is unwrapped into
// the new storage, so the order stays: a backlog of n elements costs O(n) copies in all, not a
// copy of the whole ring every few elements. Elements must be trivially copyable (pointers and
// small records). No lock: the owner serialises access.

#include "engine/core/memory/memory_pools.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
class cRingBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "ring elements are copied as bytes");
    static_assert(alignof(T) <= 16, "ring storage is 16-byte aligned");

public:
    static constexpr int32_t kFirstCapacity = 4;

    // A null pool means pool 0, looked up at the first allocation.
    explicit cRingBuffer(cMemoryPool* pool = nullptr) : m_pool(pool) {}
    ~cRingBuffer() { FreeToPool(m_elements); }
    cRingBuffer(const cRingBuffer&) = delete;
    cRingBuffer& operator=(const cRingBuffer&) = delete;

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }

    // The i-th element from the front, 0 <= i < count.
    T& operator[](int32_t i) { return m_elements[Slot(i)]; }
    const T& operator[](int32_t i) const { return m_elements[Slot(i)]; }
    T& Front() { return m_elements[m_head]; }

    // False (ring unchanged) when a full ring cannot grow.
    bool PushBack(T value)
    {
        if (m_count == m_capacity && !Grow()) {
            return false;
        }
        m_elements[m_tail] = value;
        m_tail = Next(m_tail);
        ++m_count;
        return true;
    }

    // Inserts before the i-th element from the front (0..count); later elements move back.
    bool Insert(int32_t index, T value)
    {
        if (index < 0 || index > m_count || !PushBack(value)) {
            return false;
        }
        for (int32_t i = m_count - 1; i > index; --i) {
            (*this)[i] = (*this)[i - 1];
        }
        (*this)[index] = value;
        return true;
    }

    // Takes the oldest element; the ring must not be empty.
    T PopFront()
    {
        T value = m_elements[m_head];
        m_head = Next(m_head);
        --m_count;
        return value;
    }

    // Forgets every element, keeping the storage.
    void Clear() { m_count = m_head = m_tail = 0; }

private:
    int32_t Slot(int32_t i) const { return (m_head + i) % m_capacity; }
    int32_t Next(int32_t slot) const { return slot + 1 == m_capacity ? 0 : slot + 1; }

    bool Grow()
    {
        if (m_pool == nullptr) {
            m_pool = cMemoryManager::GetPool(0);
        }
        if (m_capacity > INT32_MAX / 2) {
            return false;
        }
        int32_t capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
        auto* storage = static_cast<T*>(AllocFromSlot(m_pool, sizeof(T) * static_cast<size_t>(capacity)));
        if (storage == nullptr) {
            return false;
        }
        int32_t first = m_count == 0 ? 0 : m_capacity - m_head;   // elements from head to the storage's end
        if (m_count > 0) {
            std::memcpy(static_cast<void*>(storage), m_elements + m_head, sizeof(T) * static_cast<size_t>(first));
            std::memcpy(static_cast<void*>(storage + first), m_elements, sizeof(T) * static_cast<size_t>(m_head));
        }
        FreeToPool(m_elements);
        m_elements = storage;
        m_capacity = capacity;
        m_head = 0;
        m_tail = m_count;
        return true;
    }

    cMemoryPool* m_pool = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    T* m_elements = nullptr;
    int32_t m_head = 0;
    int32_t m_tail = 0;
};
