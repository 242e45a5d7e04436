#pragma once
// A timer group: the scheduled calls of one group bit, advanced once per scheduler tick unless
// paused.
//
// Invariants: the ring has one slot per tick of a second (1 to 60); a ring record sits in
// countOrTick slots and is freed when the last of them lets it go. The every-tick lists are
// ordered by order key, the one-shot list by due tick (unsigned), both ascending. Calls added
// during an advance run from the group's next advance at the earliest.

#include "engine/core/app/timer_call.h"
#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"

#include <atomic>
#include <cstdint>

class cTimerManager : public cObject {
    BRISOLT_CLASS(cTimerManager, cObject);

public:
    using cCallList = cArray<cTimerCall*>;

    cTimerManager();
    // Frees every record still held: ring records once their slot count reaches 0, then the lists.
    ~cTimerManager() override;

    // Gives the group its record store, a ring of `ringSize` empty slots and its tick length;
    // then restarts it. Call once, before Init.
    bool Setup(cTimerCalls* calls, int32_t ringSize, float tickLength);
    // Current tick -1 and group time -tick length: the next advance is tick 0.
    void Restart();

    // Puts the record into those ring slots of the series start, start + step, ... (step > 1)
    // that exist; false when it lands in none (or memory runs out before any), and the caller
    // keeps the record.
    bool AddRingCall(cTimerCall* call, int32_t start, int32_t step);
    // Every-tick call with this order key; it joins the every-tick list after the next advance.
    bool AddEveryTickCall(cTimerCall* call, int32_t orderKey);
    // One-shot call due `ticks` ticks after the current one.
    bool AddOneShotCall(cTimerCall* call, int32_t ticks);

    // One tick: the ring calls of the tick's slot, the due one-shot calls, the every-tick calls,
    // then the every-tick calls added since the last advance join the list.
    void Advance();

    int32_t CurrentTick() const { return m_currentTick; }
    float TickLength() const { return m_tickLength; }
    double GroupTime() const { return m_groupTime; }
    void SetGroupTime(double time) { m_groupTime = time; }

    // Pause reasons are bits; the group advances only while none is set. During a scheduler tick
    // changes go to the pending word, which becomes the pause word when the tick ends. The
    // visualization thread reads the pause word too (the ocean holds still while paused), so it
    // is a relaxed atomic: only the value matters, nothing is published with it.
    uint32_t PauseWord() const { return m_pauseWord.load(std::memory_order_relaxed); }
    void SetPaused(uint32_t reasons, bool paused, bool inTick);
    void BeginTick() { m_pendingPauseWord = PauseWord(); }
    void EndTick() { m_pauseWord.store(m_pendingPauseWord, std::memory_order_relaxed); }

private:
    void RunRingSlot(cCallList& slot);
    void RunDueOneShots();
    void RunEveryTickCalls();
    void MergePendingEveryTickCalls();
    void ReleaseRingRecord(cTimerCall* call);

    cTimerCalls* m_calls = nullptr;
    std::atomic<uint32_t> m_pauseWord{0};
    uint32_t m_pendingPauseWord = 0;
    int32_t m_currentTick = -1;
    float m_tickLength = 0.0f;
    double m_groupTime = 0.0;
    cArray<cCallList> m_ring;
    cCallList m_everyTick;
    cCallList m_pendingEveryTick;
    cCallList m_oneShots;
};
