#include "engine/core/app/timer_manager.h"

BRISOLT_REGISTER_CLASS(cTimerManager);

namespace {

constexpr int32_t kListGrowth = 16;

using cCallList = cTimerManager::cCallList;

// The lists grow by 16 entries when full.
bool InsertCall(cCallList& list, int32_t index, cTimerCall* call)
{
    if (list.Count() == list.Capacity() && !list.Reserve(list.Count() + kListGrowth)) {
        return false;
    }
    return list.Insert(index, call);
}

// The index of the first record whose order key is at least `key`.
int32_t FirstOrderKeyAtLeast(const cCallList& list, int32_t key)
{
    int32_t i = 0;
    while (i < list.Count() && list[i]->countOrTick < key) {
        ++i;
    }
    return i;
}

// The index of the first record due at or after `tick` (unsigned ticks).
int32_t FirstDueAtLeast(const cCallList& list, uint32_t tick)
{
    int32_t i = 0;
    while (i < list.Count() && static_cast<uint32_t>(list[i]->countOrTick) < tick) {
        ++i;
    }
    return i;
}

void RemoveFront(cCallList& list, int32_t count)
{
    for (int32_t i = count; i < list.Count(); ++i) {
        list[i - count] = list[i];
    }
    list.SetCount(list.Count() - count);
}

void Call(cObject* owner, cTimerCallback callback, float seconds)
{
    (owner->*callback)(seconds);
}

}

cTimerManager::cTimerManager()
    : m_ring(cMemoryManager::GetPool(kTimerPool))
    , m_everyTick(cMemoryManager::GetPool(kTimerPool))
    , m_pendingEveryTick(cMemoryManager::GetPool(kTimerPool))
    , m_oneShots(cMemoryManager::GetPool(kTimerPool))
{
}

cTimerManager::~cTimerManager()
{
    for (cCallList& slot : m_ring) {
        for (cTimerCall* call : slot) {
            ReleaseRingRecord(call);
        }
    }
    for (cCallList* list : {&m_everyTick, &m_pendingEveryTick, &m_oneShots}) {
        for (cTimerCall* call : *list) {
            m_calls->Free(call);
        }
    }
}

bool cTimerManager::Setup(cTimerCalls* calls, int32_t ringSize, float tickLength)
{
    m_calls = calls;
    m_tickLength = tickLength;
    if (!m_ring.Reserve(ringSize)) {
        return false;
    }
    for (int32_t i = 0; i < ringSize; ++i) {
        m_ring.EmplaceBack(cMemoryManager::GetPool(kTimerPool));
    }
    Restart();
    return true;
}

void cTimerManager::Restart()
{
    m_currentTick = -1;
    m_groupTime = -m_tickLength;
}

bool cTimerManager::AddRingCall(cTimerCall* call, int32_t start, int32_t step)
{
    call->step = step;
    call->countOrTick = 0;
    int64_t slot = start;
    if (slot < 0) {
        slot += (-slot + step - 1) / step * step;   // the first slot of the series that exists
    }
    for (; slot < m_ring.Count(); slot += step) {
        if (m_ring[static_cast<int32_t>(slot)].PushBack(call)) {
            ++call->countOrTick;
        }
    }
    return call->countOrTick > 0;
}

bool cTimerManager::AddEveryTickCall(cTimerCall* call, int32_t orderKey)
{
    call->step = 1;
    call->countOrTick = orderKey;
    return InsertCall(m_pendingEveryTick, FirstOrderKeyAtLeast(m_pendingEveryTick, orderKey), call);
}

bool cTimerManager::AddOneShotCall(cTimerCall* call, int32_t ticks)
{
    const uint32_t due = static_cast<uint32_t>(m_currentTick) + static_cast<uint32_t>(ticks);
    call->step = ticks;
    call->countOrTick = static_cast<int32_t>(due);
    return InsertCall(m_oneShots, FirstDueAtLeast(m_oneShots, due), call);
}

void cTimerManager::SetPaused(uint32_t reasons, bool paused, bool inTick)
{
    const auto apply = [&](uint32_t word) { return paused ? (word | reasons) : (word & ~reasons); };
    if (inTick) {
        m_pendingPauseWord = apply(m_pendingPauseWord);
    } else {
        m_pauseWord.store(apply(PauseWord()), std::memory_order_relaxed);
    }
}

void cTimerManager::Advance()
{
    m_currentTick = static_cast<int32_t>(static_cast<uint32_t>(m_currentTick) + 1);
    const uint32_t slot = static_cast<uint32_t>(m_currentTick) % static_cast<uint32_t>(m_ring.Count());
    RunRingSlot(m_ring[static_cast<int32_t>(slot)]);
    RunDueOneShots();
    RunEveryTickCalls();
    MergePendingEveryTickCalls();
}

// A dead record leaves the slot: the last record of the walk takes its place and is visited
// next. Records added to the slot during the walk sit past `end` and wait for the slot's next
// turn.
void cTimerManager::RunRingSlot(cCallList& slot)
{
    int32_t end = slot.Count();
    for (int32_t i = 0; i < end;) {
        cTimerCall* call = slot[i];
        if (cObject* owner = call->owner.Get()) {
            Call(owner, call->callback, static_cast<float>(call->step) * m_tickLength);
            ++i;
            continue;
        }
        --end;
        slot[i] = slot[end];
        slot[end] = slot.Back();
        slot.PopBack();
        ReleaseRingRecord(call);
    }
}

// Calls scheduled meanwhile are due after the current tick, so they land behind the due ones.
void cTimerManager::RunDueOneShots()
{
    const auto now = static_cast<uint32_t>(m_currentTick);
    int32_t due = 0;
    for (; due < m_oneShots.Count() && static_cast<uint32_t>(m_oneShots[due]->countOrTick) <= now; ++due) {
        cTimerCall* call = m_oneShots[due];
        if (cObject* owner = call->owner.Get()) {
            Call(owner, call->callback, static_cast<float>(call->step) * m_tickLength);
        }
    }
    for (int32_t i = 0; i < due; ++i) {
        m_calls->Free(m_oneShots[i]);
    }
    RemoveFront(m_oneShots, due);
}

// Calls added meanwhile go to the pending list, so this list changes only here.
void cTimerManager::RunEveryTickCalls()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_everyTick.Count(); ++i) {
        cTimerCall* call = m_everyTick[i];
        if (cObject* owner = call->owner.Get()) {
            Call(owner, call->callback, m_tickLength);
            m_everyTick[kept++] = call;
        } else {
            m_calls->Free(call);
        }
    }
    m_everyTick.SetCount(kept);
}

// Each pending record goes before the first record whose key is not below its own: among equal
// keys, calls added between the same two advances keep their order, ahead of older ones.
void cTimerManager::MergePendingEveryTickCalls()
{
    for (cTimerCall* call : m_pendingEveryTick) {
        if (!InsertCall(m_everyTick, FirstOrderKeyAtLeast(m_everyTick, call->countOrTick), call)) {
            m_calls->Free(call);
        }
    }
    m_pendingEveryTick.SetCount(0);
}

void cTimerManager::ReleaseRingRecord(cTimerCall* call)
{
    if (--call->countOrTick == 0) {
        m_calls->Free(call);
    }
}
