/*
 * Allocates timer call records from a block pool and indexes each one by owner. New builds a
 * record in a pool block and enters it in the index, undoing both when the index insert fails.
 * Cancel clears a matching record's owner and key and drops its index entry but leaves the record
 * allocated; the timer group that holds the record later hands it to Free. Free skips the index
 * for records whose key was cleared by Cancel.
 */
#include "engine/core/app/timer_call.h"

#include <new>

namespace {

constexpr int32_t kOwnerBuckets = 4091;

}

cTimerCalls::cTimerCalls()
    : m_pool(sizeof(cTimerCall), 64, cMemoryManager::GetPool(kTimerPool))
    , m_owners(kOwnerBuckets, cMemoryManager::GetPool(kTimerPool))
{
}

cTimerCall* cTimerCalls::New(cObject* owner, cTimerCallback callback)
{
    void* block = m_pool.Alloc();
    if (block == nullptr) {
        return nullptr;
    }
    // The owner is stored twice: as a weak pointer for calling, and as a raw key that can still
    // find its index entry after the owner dies.
    auto* call = new (block) cTimerCall{cWPtr(owner), callback, owner, 0, 0};
    if (m_owners.Insert(owner, call) == nullptr) {
        call->~cTimerCall();
        m_pool.Free(block);
        return nullptr;
    }
    return call;
}

void cTimerCalls::Free(cTimerCall* call)
{
    if (call->key != nullptr) {
        const cObject* key = call->key;
        // An owner may hold several records, so the entry must match the record too, not just the
        // key.
        m_owners.RemoveFirst(HashMapKeyHash(key), [key, call](const cOwnerIndex::cEntry& entry) {
            return entry.key == key && entry.value == call;
        });
    }
    call->~cTimerCall();
    m_pool.Free(call);
}

void cTimerCalls::Cancel(const cObject* owner, const cTimerCallback* callback)
{
    const uint32_t hash = HashMapKeyHash(owner);
    for (cHashMapIterator<cOwnerIndex::cEntry> it(m_owners, m_owners.BucketOf(hash)); it.Next();) {
        cOwnerIndex::cEntry& entry = it.Current();
        cTimerCall* call = entry.value;
        // A bucket can also hold entries of other owners that hash alike; those are skipped.
        if (entry.key != owner || (callback != nullptr && call->callback != *callback)) {
            continue;
        }
        call->owner = nullptr;
        call->key = nullptr;
        it.RemoveCurrent();
    }
}
