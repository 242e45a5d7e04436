#pragma once
// The wait of a thread that polls for work between polls that found none. The first
// kYieldingPolls empty polls in a row only give up the time slice, so that work coming soon is
// taken at once; after them each wait sleeps alertably (kIdleWaitMilliseconds unless the
// constructor names another length), so that an idle thread costs next to nothing, and a queued
// call (a frame marker's wake-up) ends the sleep early. A poll that finds work starts the count
// again, and so does a queued call that ends a sleep: it says that work is coming.

#include <cstdint>

class cIdleBackOff {
public:
    static constexpr uint32_t kYieldingPolls = 64;
    static constexpr uint32_t kIdleWaitMilliseconds = 4;

    explicit cIdleBackOff(uint32_t sleepMilliseconds = kIdleWaitMilliseconds) : m_sleepMilliseconds(sleepMilliseconds) {}

    // After a poll that found nothing: yields, or sleeps once the run of empty polls is long.
    void Wait();
    // After a poll that found work.
    void Reset() { m_emptyPolls = 0; }
    // True once the waits sleep rather than yield.
    bool IsSleeping() const { return m_emptyPolls >= kYieldingPolls; }

private:
    uint32_t m_sleepMilliseconds;
    uint32_t m_emptyPolls = 0;
};
