/*
 * Hands out fixed-size records from one zero-filled heap block by popping indices off a free
 * stack, and takes a record back only when its pointer falls on a record boundary inside that
 * block.
 */
#include "game/states/car_force_message_pool.h"

CarForceMessagePool::CarForceMessagePool()
    : m_block(new std::byte[kRecordCount * kRecordSize]())
{
    m_free.reserve(kRecordCount);
    for (uint32_t index = kRecordCount; index-- > 0;)
        m_free.push_back(index);
}

void* CarForceMessagePool::Take()
{
    if (m_free.empty())
        return nullptr;
    const uint32_t index = m_free.back();
    m_free.pop_back();
    return m_block.get() + size_t(index) * kRecordSize;
}

bool CarForceMessagePool::Release(GameMessage* record)
{
    const std::byte* at = reinterpret_cast<const std::byte*>(record);
    const std::byte* begin = m_block.get();
    // A pointer 10 bytes past the start of record 3 leaves a remainder of 10 and is refused before
    // any destructor runs, so it never reaches the free stack.
    if (!record || at < begin || at >= begin + kRecordCount * kRecordSize || (at - begin) % kRecordSize != 0)
        return false;
    record->~GameMessage();
    // Turns the offset back into an index: an offset of 192 bytes gives 192 / 64 = record 3.
    m_free.push_back(uint32_t((at - begin) / kRecordSize));
    return true;
}

CarForceMessagePool& GetCarForceMessagePool()
{
    static CarForceMessagePool pool;
    return pool;
}
