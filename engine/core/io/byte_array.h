#pragma once
// The engine's growable byte array: the bytes of a memory stream and the packet buffer of
// the network code. Storage comes from the array's memory pool, 16-byte aligned.
//
// Invariants: length <= capacity; data is null exactly when capacity is 0; bytes past the
// length are not initialised.

#include <cstddef>
#include <cstdint>

#include "engine/core/memory/memory_pools.h"

class cByteArray {
public:
    explicit cByteArray(cMemoryPool* pool = cMemoryManager::GetPool(0));
    ~cByteArray();
    cByteArray(const cByteArray&) = delete;
    cByteArray& operator=(const cByteArray&) = delete;

    // Grows the storage to exactly n bytes, keeping the bytes; never shrinks.
    // False (array unchanged) when the pool has no room.
    bool Reserve(std::size_t n);
    // Sets the length to n, reserving exactly n first when n reaches the capacity.
    bool Resize(std::size_t n);

    std::size_t GetLength() const { return length_; }
    std::size_t GetCapacity() const { return capacity_; }
    uint8_t* GetData() { return data_; }
    const uint8_t* GetData() const { return data_; }
    uint8_t& operator[](std::size_t i) { return data_[i]; }
    uint8_t operator[](std::size_t i) const { return data_[i]; }

private:
    cMemoryPool* pool_;
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
    uint8_t* data_ = nullptr;
};
