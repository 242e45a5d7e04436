/*
 * The table is a cHashMap bucketed by text hash. Each operation hashes once, then compares length
 * and bytes among the entries for that hash. Insert and Share both look up before appending, which
 * keeps every stored text distinct.
 */
#include "engine/core/reflection/shared_string_table.h"

#include "engine/core/memory/memory_pools.h"

#include <cstring>

cSharedStringTable::cSharedStringTable() : m_entries(kBucketCount, cMemoryManager::GetPool(0)) {}

const cSharedStringTable::cEntry* cSharedStringTable::Find(const cString& text) const
{
    return Find(text, text.Hash());
}

const cSharedStringTable::cEntry* cSharedStringTable::Find(const cString& text, uint32_t hash) const
{
    // The length test comes first, so memcmp never reads past the shorter text. When the buffers
    // are the same, the pointer test skips memcmp.
    return m_entries.FindFirst(hash, [&text](const cEntry& entry) {
        return entry.text.Length() == text.Length() &&
               (entry.text.Text() == text.Text() ||
                std::memcmp(entry.text.Text(), text.Text(), static_cast<size_t>(text.Length())) == 0);
    });
}

void cSharedStringTable::Insert(const cString& text)
{
    const uint32_t hash = text.Hash();
    if (Find(text, hash) == nullptr) {
        m_entries.Append(cEntry{hash, text});
    }
}

void cSharedStringTable::Share(cString& value)
{
    // Empty values are never entered, unlike with Insert.
    if (value.IsEmpty()) {
        return;
    }
    const uint32_t hash = value.Hash();
    if (const cEntry* entry = Find(value, hash)) {
        // The assignment makes the value share the entry's buffer instead of keeping its own.
        value = entry->text;
    } else {
        m_entries.Append(cEntry{hash, value});
    }
}

void cSharedStringTable::Clear()
{
    m_entries.Destroy();
}
