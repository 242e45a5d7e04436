#pragma once
// The scheduler server: turns the variable frame rate into fixed ticks of 1 / Frequency seconds.
//
// Each frame's Update runs as many ticks as the clock has advanced since the last one; a frame
// more than one second late runs a single tick (the backlog is dropped). A tick advances the five
// timer groups, named by the bits 1, 2, 4, 8 and 16, in that order, each unless paused. A call is
// a member function of an owner object, held by weak pointer, so a destroyed owner's calls stop;
// it runs every tick, every n-th tick at a phase, or once after a delay, and receives the
// seconds it covers.
//
// Frequency is a stub content property: 60 unless the stub content sets it, 1 to 60 (Init
// clamps other values). The scheduler's time in milliseconds is Start() + Time() x 1000.
// Main thread only; callbacks run inside Update.

#include "engine/core/app/synchronised_clock.h"
#include "engine/core/app/timer_call.h"
#include "engine/core/app/timer_manager.h"
#include "engine/core/containers/array.h"
#include "engine/core/object/stub_content.h"

#include <cstdint>

class cScheduler : public cStubContent {
    BRISOLT_CLASS(cScheduler, cStubContent);

public:
    static constexpr int32_t kGroupCount = 5;
    static constexpr uint32_t kMaxFrequency = 60;
    // Milliseconds since some fixed point; production reads the synchronised clock.
    using cClockSource = uint64_t (*)();

    static void DeclareProperties(cClassRecord& record);

    cScheduler();
    // Groups free their records first, then the pool and the owner index go.
    ~cScheduler() override;

    // The scheduler, null while none exists.
    static cScheduler* Instance() { return s_instance; }

    // Makes the five groups (a ring of Frequency slots each), then resets: all groups enabled,
    // time 0 from the clock's current reading.
    void Init() override;
    void Update() override { RunDueTicks(); }
    // Runs the ticks due by the clock; the number run. Nothing before Init.
    int32_t RunDueTicks();

    // Step 1 or less: a call on every tick, ordered within its group by `start` (ascending; among
    // equal keys, calls added between the same two ticks in their order, ahead of older ones). It
    // joins the group's list at the end of the group's next advance and runs from the one after.
    // Step above 1: a call on every tick t with t mod Frequency one of start, start + step, ...
    // below Frequency; it receives step ticks' worth of seconds. False when the group bit names
    // no group, no slot exists for it, or memory runs out.
    template <typename C>
    bool AddPeriodic(uint32_t groupBit, int32_t start, int32_t step, C* owner, void (C::*callback)(float))
    {
        return AddPeriodicCall(groupBit, start, step, owner, static_cast<cTimerCallback>(callback));
    }
    // One call after round(delay / tick length) ticks, at least 1.
    template <typename C>
    bool Schedule(uint32_t groupBit, float delay, C* owner, void (C::*callback)(float))
    {
        return ScheduleCall(groupBit, delay, owner, static_cast<cTimerCallback>(callback));
    }
    // Cancel every call of the owner, or its calls of one callback. Unknown calls are ignored.
    void RemoveOwner(const cObject* owner) { m_calls.Cancel(owner, nullptr); }
    template <typename C>
    void RemoveCall(const cObject* owner, void (C::*callback)(float))
    {
        const auto call = static_cast<cTimerCallback>(callback);
        m_calls.Cancel(owner, &call);
    }

    // Restarts the world's group (bit 2): its next tick is tick 0.
    void RestartGroup2();
    // Sets or clears pause reasons (bits) of a group; inside a tick the change takes effect when
    // the tick ends.
    void PauseGroup(uint32_t groupBit, uint32_t reasons) { SetGroupPaused(groupBit, reasons, true); }
    void ResumeGroup(uint32_t groupBit, uint32_t reasons) { SetGroupPaused(groupBit, reasons, false); }

    // The group of a bit; null for a bit that names none, or before Init.
    cTimerManager* Group(uint32_t groupBit) const;
    float TickLength() const { return m_tickLength; }
    double Time() const { return m_time; }
    uint64_t Start() const { return m_start; }
    int32_t CallsInUse() const { return m_calls.CallsInUse(); }

    // Read by Init and every Update; tests install a clock of their own before Init.
    void SetClockSource(cClockSource clock) { m_clock = clock; }

    uint32_t Frequency = 60;    // ticks per second

private:
    bool AddPeriodicCall(uint32_t groupBit, int32_t start, int32_t step, cObject* owner, cTimerCallback callback);
    bool ScheduleCall(uint32_t groupBit, float delay, cObject* owner, cTimerCallback callback);
    void SetGroupPaused(uint32_t groupBit, uint32_t reasons, bool paused);
    bool MakeGroups();
    void Reset();
    void RunTick();

    static inline cScheduler* s_instance = nullptr;

    cTimerCalls m_calls;
    cArray<cTimerManager*> m_groups;    // group i has the bit 2^i
    uint32_t m_enabledGroups = 0;       // mask over the group bits
    bool m_inTick = false;
    float m_tickLength = 0.0f;
    double m_time = 0.0;                // seconds since the last reset, one tick length per tick
    uint64_t m_start = 0;               // clock milliseconds at the last reset
    cClockSource m_clock = &GetSynchronisedTime;
};
