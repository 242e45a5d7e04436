/*
 * Keeps the variation records, each owning a pool-5 byte-code block, and reads one entry from a
 * stream in steps. ReadVariationHead checks the size against what the stream still holds; the
 * caller then either reads the code into a new block or skips it.
 */
#include "engine/render/shaders/shader_variations.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"

#include <algorithm>
#include <cstring>

int32_t cShaderVariationList::Find(const cString& key) const
{
    for (int32_t i = 0; i < m_records.Count(); ++i) {
        const cString& listed = m_records[i].key;
        // Comparing lengths first keeps memcmp within both keys; the match is byte-exact, case
        // included.
        if (listed.Length() == key.Length() && std::memcmp(listed.Text(), key.Text(), std::size_t(key.Length())) == 0)
            return i;
    }
    return -1;
}

bool cShaderVariationList::Add(const cString& key, const uint8_t* byteCode, uint32_t size)
{
    if (Find(key) >= 0)
        return true;
    // At least 1 byte, so an empty entry still gets a block and null means only a failed
    // allocation.
    auto* copy = static_cast<uint8_t*>(AllocFromPool(5, std::max<uint32_t>(size, 1)));
    if (copy == nullptr)
        return false;
    if (size != 0)
        std::memcpy(copy, byteCode, size);
    return Adopt(key, copy, size);
}

bool cShaderVariationList::Adopt(const cString& key, uint8_t* byteCode, uint32_t size)
{
    cShaderVariation record;
    record.key = key;
    record.byteCode = byteCode;
    record.size = size;
    if (m_records.PushBack(record))
        return true;
    // On a failed append the block is freed here, so Adopt owns it either way.
    FreeToPool(byteCode);
    return false;
}

void cShaderVariationList::TruncateTo(int32_t count)
{
    while (m_records.Count() > count) {
        FreeToPool(m_records.Back().byteCode);
        m_records.PopBack();
    }
}

bool ReadVariationHead(cStream& stream, cString& key, uint32_t& size)
{
    size = 0;
    if (stream.GetBytesLeft() <= 0 || !stream.ReadString(key) || !stream.ReadU32(size))
        return false;
    const int64_t left = stream.GetBytesLeft();
    return left >= 0 && size <= uint64_t(left);
}

uint8_t* ReadVariationCode(cStream& stream, uint32_t size)
{
    auto* block = static_cast<uint8_t*>(AllocFromPool(5, std::max<uint32_t>(size, 1)));
    if (block == nullptr)
        return nullptr;
    if (stream.Read(size, block) != size) {
        FreeToPool(block);
        return nullptr;
    }
    return block;
}

bool SkipVariationCode(cStream& stream, uint32_t size)
{
    // A 600-byte skip reads 256, 256 and 88 bytes, and nothing is allocated.
    uint8_t scratch[256];
    while (size > 0) {
        const std::size_t chunk = std::min<std::size_t>(size, sizeof scratch);
        if (stream.Read(chunk, scratch) != chunk)
            return false;
        size -= uint32_t(chunk);
    }
    return true;
}
