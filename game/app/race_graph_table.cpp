/*
 * Insert files a name in bucket Hash mod kBucketCount. Find scans only that bucket and checks the
 * cheap hash before comparing whole names. The non-const Find forwards to the const one, so the
 * lookup lives in one place.
 */
#include "game/app/race_graph_table.h"

uint32_t RaceGraphTable::Hash(std::string_view name)
{
    uint32_t hash = 0;
    for (const char c : name)
        hash = hash * 31 + uint8_t(c);
    return hash;
}

void RaceGraphTable::Insert(std::string_view name)
{
    const uint32_t hash = Hash(name);
    m_buckets[hash % kBucketCount].push_back({hash, std::string(name), {}});
}

RaceGraphTable::Points* RaceGraphTable::Find(std::string_view name)
{
    // Casting away const here is well defined, because this overload is only reached on a
    // non-const table.
    return const_cast<Points*>(static_cast<const RaceGraphTable&>(*this).Find(name));
}

const RaceGraphTable::Points* RaceGraphTable::Find(std::string_view name) const
{
    const uint32_t hash = Hash(name);
    for (const Entry& entry : m_buckets[hash % kBucketCount])
        if (entry.hash == hash && entry.name == name)
            return &entry.points;
    return nullptr;
}

std::size_t RaceGraphTable::EntryCount() const
{
    std::size_t count = 0;
    for (const auto& bucket : m_buckets)
        count += bucket.size();
    return count;
}
