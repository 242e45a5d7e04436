/*
 * Keeps a byte array in storage from its pool. Reserve allocates exactly the size asked for and
 * copies the live bytes across, and Resize calls Reserve only when the new length reaches the
 * capacity.
 */
#include "engine/core/io/byte_array.h"

#include <cstring>

cByteArray::cByteArray(cMemoryPool* pool) : pool_(pool) {}

cByteArray::~cByteArray()
{
    FreeToPool(data_);
}

bool cByteArray::Reserve(std::size_t n)
{
    if (n <= capacity_)
        return true;
    auto* storage = static_cast<uint8_t*>(AllocFromSlot(pool_, n));
    if (!storage)
        return false;
    if (length_)
        std::memcpy(storage, data_, length_);
    FreeToPool(data_);
    data_ = storage;
    capacity_ = n;
    return true;
}

bool cByteArray::Resize(std::size_t n)
{
    if (n >= capacity_ && !Reserve(n))
        return false;
    length_ = n;
    return true;
}
