#pragma once
// The message-handler table of an entity template: 7 buckets of handler records, bucket
// key.Hash() mod 7; the records of a bucket stay in registration order.
//
// A dispatch walks one bucket with an iterator registered on the table. Removing a record while
// iterators are live moves every iterator of that bucket at or past the record back by one (an
// iterator standing on it marks its current record gone), so no record is skipped or visited
// twice. When an iterator stood past the record the later records move down one place (order
// kept); otherwise the bucket's last record fills the gap. Dispatches may nest: each one has its
// own iterator. Main thread only, no lock.

#include "engine/core/containers/array.h"
#include "engine/world/entity/entity_update_callback.h"

#include <cstdint>

class cEntityHandlerTable {
public:
    static constexpr uint32_t kBucketCount = 7;

    class cIterator {
    public:
        // The record the iterator stands on; null once it was removed.
        EntityMessageHandler* Current() const;

    private:
        friend class cEntityHandlerTable;

        cEntityHandlerTable* m_table = nullptr;
        cIterator* m_next = nullptr;
        uint32_t m_bucket = 0;
        int32_t m_index = -1;
        bool m_valid = false;
    };

    cEntityHandlerTable() = default;
    // Tells live iterators that their records are gone.
    ~cEntityHandlerTable();
    cEntityHandlerTable(const cEntityHandlerTable&) = delete;
    cEntityHandlerTable& operator=(const cEntityHandlerTable&) = delete;

    // Appends a record of the key to its bucket; the caller fills component key and handler.
    // Null when the bucket cannot grow.
    EntityMessageHandler* Add(cMessageType key);

    // Registers the iterator before the first record of the key's bucket.
    void Begin(cIterator& it, cMessageType key);
    // The next record of the bucket, or null at its end.
    EntityMessageHandler* Next(cIterator& it);
    // Unregisters the iterator.
    void End(cIterator& it);
    // Removes the record the iterator stands on (nothing when it is already gone).
    void RemoveCurrent(cIterator& it);

    int32_t Count() const { return m_count; }
    const cArray<EntityMessageHandler>& Bucket(uint32_t bucket) const { return m_buckets[bucket]; }

    static uint32_t BucketOf(cMessageType key) { return key.Hash() % kBucketCount; }

private:
    void RemoveAt(uint32_t bucket, int32_t index);

    int32_t m_count = 0;
    cIterator* m_iterators = nullptr;
    cArray<EntityMessageHandler> m_buckets[kBucketCount];
};
