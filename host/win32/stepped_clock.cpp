/*
 * Keeps one lazily made cSteppedClock that, while on, replaces the steady and wall clocks with a
 * count of message-pump passes at kSteppedTicksPerSecond. The first thread to call EndPumpPass
 * after Start becomes the pumper, and only its passes count. ClockNanoseconds and WallClockNow
 * both derive from Elapsed, so the counter and the local time advance together. Every member is
 * read or changed under the clock's mutex.
 */
#include "host/win32/stepped_clock.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace win32_host {
namespace {

int64_t SteadyNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SettingIs(const char* name, const char* value)
{
    const char* setting = std::getenv(name);
    return setting != nullptr && std::strcmp(setting, value) == 0;
}

struct cSteppedClock {
    std::mutex lock;
    bool on = false;
    uint64_t passes = 0;
    std::thread::id pumper;     // none until a thread ends a pass
    int64_t steadyStart = 0;

    cSteppedClock()
    {
        // Either setting turns the clock on at first use; ZARNITH_HOST_CLOCK_STEP counts only when
        // it is exactly "60".
        if (SettingIs("ZARNITH_HOST_STEPPED_CLOCK", "1") || SettingIs("ZARNITH_HOST_CLOCK_STEP", "60"))
            Start();
    }

    void Start()
    {
        on = true;
        passes = 0;
        // Clearing the pumper after each restart lets the next thread that ends a pass claim it.
        pumper = std::thread::id();
        steadyStart = SteadyNanoseconds();
    }

    // The stepped time since the start, exact over any number of passes.
    int64_t Elapsed() const { return static_cast<int64_t>(passes * 1'000'000'000 / kSteppedTicksPerSecond); }
};

cSteppedClock& Clock()
{
    static cSteppedClock clock;
    return clock;
}

}  // namespace

bool IsClockStepped()
{
    cSteppedClock& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    return clock.on;
}

void SetSteppedClock(bool on)
{
    cSteppedClock& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    if (on)
        clock.Start();
    else
        clock.on = false;
}

void EndPumpPass()
{
    cSteppedClock& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    // Passes are not counted while the clock is off.
    if (!clock.on)
        return;
    // An unclaimed pumper goes to the caller, and passes from any other thread are then ignored.
    if (clock.pumper == std::thread::id())
        clock.pumper = std::this_thread::get_id();
    if (clock.pumper == std::this_thread::get_id())
        ++clock.passes;
}

int64_t ClockNanoseconds()
{
    cSteppedClock& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    // Passes are multiplied before dividing, so rounding never builds up: 1 pass adds 16'666'666
    // ns and 60 passes exactly 1'000'000'000.
    return clock.on ? clock.steadyStart + clock.Elapsed() : SteadyNanoseconds();
}

std::chrono::system_clock::time_point WallClockNow()
{
    cSteppedClock& clock = Clock();
    std::lock_guard<std::mutex> guard(clock.lock);
    if (!clock.on)
        return std::chrono::system_clock::now();
    // The wall clock ignores steadyStart and counts from kSteppedWallClockStart, so it reads the
    // same on every run.
    return kSteppedWallClockStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                 std::chrono::nanoseconds(clock.Elapsed()));
}

}  // namespace win32_host
