/*
 * Keeps handler records in hash buckets and lets several walks over one bucket run at once. Begin
 * pushes each walk's iterator onto a linked list on the table and End unlinks it. RemoveAt adjusts
 * every listed iterator, so a record removed mid-walk neither skips nor repeats another. Callers
 * run Begin, then Next until it returns null, then End.
 */
#include "engine/world/entity/entity_handler_table.h"

EntityMessageHandler* cEntityHandlerTable::cIterator::Current() const
{
    // m_table is null after End or after the table is destroyed; m_valid is false before the first
    // Next, past the end, or once the record it stood on was removed.
    if (m_table == nullptr || !m_valid) {
        return nullptr;
    }
    return &m_table->m_buckets[m_bucket][m_index];
}

cEntityHandlerTable::~cEntityHandlerTable()
{
    // Iterators are detached but not unlinked, so any later Next on them returns null.
    for (cIterator* it = m_iterators; it != nullptr; it = it->m_next) {
        it->m_valid = false;
        it->m_table = nullptr;
    }
}

EntityMessageHandler* cEntityHandlerTable::Add(cMessageType key)
{
    EntityMessageHandler* record = m_buckets[BucketOf(key)].EmplaceBack();
    if (record == nullptr) {
        return nullptr;
    }
    *record = {key.Hash(), key, kEntityComponentKey, nullptr};
    ++m_count;
    return record;
}

void cEntityHandlerTable::Begin(cIterator& it, cMessageType key)
{
    it.m_table = this;
    it.m_bucket = BucketOf(key);
    it.m_index = -1;
    it.m_valid = false;
    it.m_next = m_iterators;
    m_iterators = &it;
}

EntityMessageHandler* cEntityHandlerTable::Next(cIterator& it)
{
    if (it.m_table == nullptr) {
        return nullptr;
    }
    cArray<EntityMessageHandler>& bucket = m_buckets[it.m_bucket];
    ++it.m_index;
    it.m_valid = it.m_index < bucket.Count();
    return it.m_valid ? &bucket[it.m_index] : nullptr;
}

void cEntityHandlerTable::End(cIterator& it)
{
    for (cIterator** link = &m_iterators; *link != nullptr; link = &(*link)->m_next) {
        if (*link == &it) {
            *link = it.m_next;
            break;
        }
    }
    it.m_table = nullptr;
    it.m_next = nullptr;
}

void cEntityHandlerTable::RemoveCurrent(cIterator& it)
{
    if (it.m_table == this && it.m_valid) {
        RemoveAt(it.m_bucket, it.m_index);
    }
}

void cEntityHandlerTable::RemoveAt(uint32_t bucketIndex, int32_t index)
{
    bool iteratorBeyond = false;
    for (cIterator* it = m_iterators; it != nullptr; it = it->m_next) {
        // Iterators of other buckets, and those still before the removed slot (including a fresh
        // one at -1), need no change.
        if (it->m_bucket != bucketIndex || it->m_index < index) {
            continue;
        }
        if (it->m_index == index) {
            it->m_valid = false;
        } else {
            iteratorBeyond = true;
        }
        // Stepping back one makes the following Next read this slot again, where the moved-in
        // record now sits.
        --it->m_index;
    }
    cArray<EntityMessageHandler>& bucket = m_buckets[bucketIndex];
    // With no iterator past the slot, the last record fills the hole: [0,1,2,3] minus 1 gives
    // [0,3,2], and a walk standing on 1 goes on to 3, then 2. Otherwise the later records shift
    // down, which keeps their order for the iterator beyond.
    if (!iteratorBeyond) {
        bucket[index] = bucket[bucket.Count() - 1];
        bucket.RemoveAt(bucket.Count() - 1);
    } else {
        bucket.RemoveAt(index);
    }
    --m_count;
}
