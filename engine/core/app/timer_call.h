#pragma once
// Scheduled calls: the call record and the store that owns every record of a scheduler.
//
// A record is a member function of its owner's class, called on the owner with the seconds the
// call covers. The owner is held by weak pointer, so a destroyed owner's calls stop; the record
// itself stays in its timer group until the group next meets it and gives it back here.
// The owner index maps each owner to all of its records, so that its calls can be cancelled.
// Main thread only, no lock.

#include "engine/core/containers/block_pool.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

// Records, the owner index and the timer groups' lists allocate from this memory pool.
inline constexpr int kTimerPool = 8;

using cTimerCallback = void (cObject::*)(float seconds);

struct cTimerCall {
    cWPtr owner;                // null once the owner is destroyed or the call cancelled
    cTimerCallback callback;
    cObject* key;               // the owner as entered in the owner index; null once cancelled
    // Ring calls: the number of ring slots still holding the record. Every-tick calls: the order
    // key. One-shot calls: the due tick.
    int32_t countOrTick;
    // Ring calls: the period in ticks. Every-tick calls: 1. One-shot calls: the delay in ticks.
    int32_t step;
};

class cTimerCalls {
public:
    cTimerCalls();
    cTimerCalls(const cTimerCalls&) = delete;
    cTimerCalls& operator=(const cTimerCalls&) = delete;

    // A record of the owner's call, linked to the owner and entered in the owner index; null when
    // memory runs out.
    cTimerCall* New(cObject* owner, cTimerCallback callback);
    // Takes the record out of the owner index (while its key is set), unlinks it from its owner
    // and returns it to the pool.
    void Free(cTimerCall* call);
    // Cancels every call of the owner; with a callback, only the calls of that callback. A
    // cancelled record loses its owner and its index entry.
    void Cancel(const cObject* owner, const cTimerCallback* callback);

    int32_t CallsInUse() const { return m_pool.BlocksInUse(); }

private:
    using cOwnerIndex = cIntHashMap<cTimerCall*, const cObject*>;

    cBlockPool m_pool;          // records, 64 per chunk
    cOwnerIndex m_owners;       // owner -> each of its records
};
