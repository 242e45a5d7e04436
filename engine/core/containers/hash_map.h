#pragma once
// The engine's hash map: a fixed number of buckets, each a growable array of entries, and a
// list of the map's active iterators so that entries may be removed during a walk.
//
// Invariants:
// - Every entry begins with `uint32_t hash` and lives in bucket hash % BucketCount().
// - Count() is the number of entries over all buckets; the bucket count never changes.
// - Buckets allocate from the pool slot given at construction, 16-byte aligned; a full bucket
//   grows by 4 up to capacity 7 and by half above (0, 4, 8, 12, 18, 27, ...).
// - Equal keys may occur more than once; lookups and removals take the first in bucket order.
// - No lock: a map belongs to one thread, or to an owner that locks around it.
//
// cHashMap<Entry> is the generic form (entries of the user's own layout); cIntHashMap and
// cStringHashMap are the integer-keyed and string-keyed forms.

#include "engine/core/containers/array.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/text/string.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

template <typename Entry>
class cHashMapIterator;

template <typename Entry>
class cHashMap {
public:
    using cBucket = cArray<Entry, cArrayGrowth::Pointer>;

    // Allocates the bucket table from `pool`; running out of memory here is fatal.
    cHashMap(int32_t bucketCount, cMemoryPool* pool);
    ~cHashMap();
    cHashMap(const cHashMap&) = delete;
    cHashMap& operator=(const cHashMap&) = delete;

    int32_t Count() const { return m_count; }
    int32_t BucketCount() const { return m_bucketCount; }
    int32_t BucketOf(uint32_t hash) const { return static_cast<int32_t>(hash % static_cast<uint32_t>(m_bucketCount)); }
    const cBucket& Bucket(int32_t bucket) const { return m_buckets[bucket]; }

    // Appends to the bucket of entry.hash without looking for an equal key. Null (map
    // unchanged) when the pool is exhausted.
    Entry* Append(Entry entry);

    // The first entry of the bucket of `hash` whose hash equals `hash` and that `matches`.
    template <typename Match>
    Entry* FindFirst(uint32_t hash, Match matches);
    template <typename Match>
    const Entry* FindFirst(uint32_t hash, Match matches) const;
    // Removes that entry; false when there is none.
    template <typename Match>
    bool RemoveFirst(uint32_t hash, Match matches);

    // Removes the entry at `index` of `bucket`. Iterators standing on it lose it (their next
    // step goes to the entry that followed it); iterators past it keep their entry. The bucket
    // keeps its order only when an iterator stands past the removed entry; otherwise the last
    // entry fills the gap.
    void RemoveAt(int32_t bucket, int32_t index);

    // Frees every bucket and detaches every active iterator (its walk ends). The map stays
    // usable and empty.
    void Destroy();

private:
    friend class cHashMapIterator<Entry>;

    template <typename Match>
    int32_t IndexOfFirst(int32_t bucket, uint32_t hash, Match matches) const;
    // Fixes the active iterators of `bucket` for the removal at `index`; true when the entries
    // after `index` must keep their order.
    bool ShiftIterators(int32_t bucket, int32_t index);

    int32_t m_count = 0;
    int32_t m_bucketCount;
    cHashMapIterator<Entry>* m_iterators = nullptr;
    cBucket* m_buckets;
};

// A walk over the whole map or over one bucket. Registered with the map for its lifetime, so
// removals during the walk neither skip nor repeat entries. Stepping a detached iterator (its
// map destroyed) ends the walk.
//
//     for (cHashMapIterator<Entry> it(map); it.Next();)
//         if (Expired(it.Current()))
//             it.RemoveCurrent();
template <typename Entry>
class cHashMapIterator {
public:
    explicit cHashMapIterator(cHashMap<Entry>& map) : cHashMapIterator(map, 0, true) {}
    cHashMapIterator(cHashMap<Entry>& map, int32_t bucket) : cHashMapIterator(map, bucket, false) {}
    ~cHashMapIterator();
    cHashMapIterator(const cHashMapIterator&) = delete;
    cHashMapIterator& operator=(const cHashMapIterator&) = delete;

    // Steps to the next entry; true when the iterator stands on one.
    bool Next();
    // False before the first step, after the walk, and once the current entry was removed.
    bool IsValid() const { return m_valid; }
    Entry& Current() { return (*m_walked)[m_position]; }
    // Removes the current entry; nothing while the iterator stands on none (IsValid() false).
    void RemoveCurrent()
    {
        if (m_valid)
            m_map->RemoveAt(m_bucket, m_position);
    }
    cHashMap<Entry>* Map() const { return m_map; }

private:
    friend class cHashMap<Entry>;

    cHashMapIterator(cHashMap<Entry>& map, int32_t bucket, bool wholeMap);

    cHashMapIterator* m_next;
    cHashMapIterator** m_link;      // the previous node's m_next, or the map's list head
    cHashMap<Entry>* m_map;         // null once the map is destroyed
    typename cHashMap<Entry>::cBucket* m_walked;  // bucket m_bucket: the table never moves
    int32_t m_bucket;
    int32_t m_position = -1;        // -1 before the first step
    bool m_valid = false;
    bool m_wholeMap;
};

// Integer-keyed entries store the key twice: hash = key. Pointer keys fold their address into
// the 32-bit hash.
template <typename Key>
uint32_t HashMapKeyHash(Key key)
{
    if constexpr (std::is_pointer_v<Key>) {
        const auto address = reinterpret_cast<uintptr_t>(key);
        return static_cast<uint32_t>(address ^ (address >> 32));
    } else {
        return static_cast<uint32_t>(key);
    }
}

template <typename Value, typename Key = int32_t>
struct cIntHashEntry {
    uint32_t hash;
    Key key;
    Value value;
};

template <typename Value, typename Key = int32_t>
class cIntHashMap : public cHashMap<cIntHashEntry<Value, Key>> {
    using cBase = cHashMap<cIntHashEntry<Value, Key>>;

public:
    using cEntry = cIntHashEntry<Value, Key>;
    using cBase::cBase;

    // The value of the first entry with this key, or null.
    Value* Find(Key key)
    {
        cEntry* entry = cBase::FindFirst(HashMapKeyHash(key), KeyIs(key));
        return entry ? &entry->value : nullptr;
    }
    Value FindOr(Key key, Value fallback)
    {
        const Value* value = Find(key);
        return value ? *value : fallback;
    }
    // Keeps any entry of the same key; null when the pool is exhausted.
    Value* Insert(Key key, Value value)
    {
        cEntry* entry = cBase::Append(cEntry{HashMapKeyHash(key), key, std::move(value)});
        return entry ? &entry->value : nullptr;
    }
    bool Remove(Key key) { return cBase::RemoveFirst(HashMapKeyHash(key), KeyIs(key)); }

private:
    static auto KeyIs(Key key)
    {
        return [key](const cEntry& entry) { return entry.key == key; };
    }
};

// String-keyed entries hold a shared copy of the key; hash h = h*31 + c over its bytes.
template <typename Value>
struct cStringHashEntry {
    uint32_t hash;
    cString key;
    Value value;
};

template <typename Value>
class cStringHashMap : public cHashMap<cStringHashEntry<Value>> {
    using cBase = cHashMap<cStringHashEntry<Value>>;

public:
    using cEntry = cStringHashEntry<Value>;
    using cBase::cBase;

    // The value of the first entry whose key has these bytes, or null.
    Value* Find(const char* chars, int32_t length)
    {
        cEntry* entry = cBase::FindFirst(cString::HashChars(chars, length), KeyIs(chars, length));
        return entry ? &entry->value : nullptr;
    }
    Value* Find(const cString& key) { return Find(key.Text(), key.Length()); }
    Value FindOr(const cString& key, Value fallback)
    {
        const Value* value = Find(key);
        return value ? *value : fallback;
    }
    // Shares the key's buffer; keeps any entry of the same key; null when the pool is exhausted.
    Value* Insert(const cString& key, Value value)
    {
        cEntry* entry = cBase::Append(cEntry{key.Hash(), key, std::move(value)});
        return entry ? &entry->value : nullptr;
    }
    bool Remove(const cString& key)
    {
        return cBase::RemoveFirst(key.Hash(), KeyIs(key.Text(), key.Length()));
    }

private:
    static auto KeyIs(const char* chars, int32_t length)
    {
        return [chars, length](const cEntry& entry) {
            return entry.key.Length() == length && std::memcmp(entry.key.Text(), chars, static_cast<size_t>(length)) == 0;
        };
    }
};

// ---- cHashMap ----

template <typename Entry>
cHashMap<Entry>::cHashMap(int32_t bucketCount, cMemoryPool* pool)
    : m_bucketCount(bucketCount)
    , m_buckets(static_cast<cBucket*>(AllocFromSlot(pool, sizeof(cBucket) * static_cast<size_t>(bucketCount))))
{
    if (!m_buckets) {
        std::fprintf(stderr, "hash map: out of memory for %d buckets\n", bucketCount);
        std::abort();
    }
    for (int32_t b = 0; b < m_bucketCount; ++b)
        new (&m_buckets[b]) cBucket(pool);
}

template <typename Entry>
cHashMap<Entry>::~cHashMap()
{
    Destroy();
    for (int32_t b = 0; b < m_bucketCount; ++b)
        m_buckets[b].~cBucket();
    FreeToPool(m_buckets);
}

template <typename Entry>
Entry* cHashMap<Entry>::Append(Entry entry)
{
    Entry* stored = m_buckets[BucketOf(entry.hash)].EmplaceBack(std::move(entry));
    if (stored)
        ++m_count;
    return stored;
}

template <typename Entry>
template <typename Match>
int32_t cHashMap<Entry>::IndexOfFirst(int32_t bucket, uint32_t hash, Match matches) const
{
    const cBucket& entries = m_buckets[bucket];
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (entries[i].hash == hash && matches(entries[i]))
            return i;
    }
    return -1;
}

template <typename Entry>
template <typename Match>
Entry* cHashMap<Entry>::FindFirst(uint32_t hash, Match matches)
{
    const int32_t bucket = BucketOf(hash);
    const int32_t index = IndexOfFirst(bucket, hash, matches);
    return index < 0 ? nullptr : &m_buckets[bucket][index];
}

template <typename Entry>
template <typename Match>
const Entry* cHashMap<Entry>::FindFirst(uint32_t hash, Match matches) const
{
    return const_cast<cHashMap*>(this)->FindFirst(hash, matches);
}

template <typename Entry>
template <typename Match>
bool cHashMap<Entry>::RemoveFirst(uint32_t hash, Match matches)
{
    const int32_t bucket = BucketOf(hash);
    const int32_t index = IndexOfFirst(bucket, hash, matches);
    if (index < 0)
        return false;
    RemoveAt(bucket, index);
    return true;
}

template <typename Entry>
bool cHashMap<Entry>::ShiftIterators(int32_t bucket, int32_t index)
{
    bool orderMatters = false;
    for (cHashMapIterator<Entry>* it = m_iterators; it; it = it->m_next) {
        if (it->m_bucket != bucket || it->m_position < index)
            continue;
        if (it->m_position == index)
            it->m_valid = false;
        else
            orderMatters = true;
        --it->m_position;
    }
    return orderMatters;
}

template <typename Entry>
void cHashMap<Entry>::RemoveAt(int32_t bucket, int32_t index)
{
    cBucket& entries = m_buckets[bucket];
    if (ShiftIterators(bucket, index)) {
        entries.RemoveAt(index);
    } else {
        if (index != entries.Count() - 1)
            entries[index] = std::move(entries.Back());
        entries.PopBack();
    }
    --m_count;
}

template <typename Entry>
void cHashMap<Entry>::Destroy()
{
    for (int32_t b = 0; b < m_bucketCount; ++b)
        m_buckets[b].Clear();
    m_count = 0;
    for (cHashMapIterator<Entry>* it = m_iterators; it; it = it->m_next) {
        it->m_map = nullptr;
        it->m_valid = false;
    }
    m_iterators = nullptr;
}

// ---- cHashMapIterator ----

// The map holds the address of a live iterator only until the iterator's destructor unlinks it
// (or the map detaches it); the compiler cannot see that pairing.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
template <typename Entry>
cHashMapIterator<Entry>::cHashMapIterator(cHashMap<Entry>& map, int32_t bucket, bool wholeMap)
    : m_next(map.m_iterators)
    , m_link(&map.m_iterators)
    , m_map(&map)
    , m_walked(&map.m_buckets[bucket])
    , m_bucket(bucket)
    , m_wholeMap(wholeMap)
{
    if (m_next)
        m_next->m_link = &m_next;
    map.m_iterators = this;
}
#pragma GCC diagnostic pop

template <typename Entry>
cHashMapIterator<Entry>::~cHashMapIterator()
{
    if (!m_map)
        return;
    *m_link = m_next;
    if (m_next)
        m_next->m_link = m_link;
}

template <typename Entry>
bool cHashMapIterator<Entry>::Next()
{
    m_valid = false;
    if (!m_map)
        return false;
    ++m_position;
    while (m_position >= m_walked->Count()) {
        if (!m_wholeMap || m_bucket + 1 >= m_map->m_bucketCount)
            return false;
        m_walked = &m_map->m_buckets[++m_bucket];
        m_position = 0;
    }
    m_valid = true;
    return true;
}
