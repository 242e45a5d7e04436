#pragma once
// The stepped clock of headless runs: while it is on, the performance counter and the local
// time advance by exactly one 60 Hz tick per message-pump pass of the pumping thread (the
// first thread that ends a pass once the clock is on), and not at all in between, so that a
// run takes only as long as the machine needs and repeats exactly. A present does not wait
// for the monitor's refresh under it: each pass is a refresh. The local time starts from the
// same instant on every run and in every time zone (kSteppedWallClockStart), since the game
// seeds its random numbers from it.
//
// Setting: ZARNITH_HOST_STEPPED_CLOCK=1 (or ZARNITH_HOST_CLOCK_STEP=60, the ticks per second)
// turns it on from the start; tests use SetSteppedClock.
// Thread-safe.

#include <chrono>
#include <cstdint>

namespace win32_host {

inline constexpr int64_t kSteppedTicksPerSecond = 60;
// 2026-01-01 12:00:00 UTC: the stepped wall clock at pass 0, which the stepped local time shows
// as it stands.
inline constexpr std::chrono::system_clock::time_point kSteppedWallClockStart{std::chrono::seconds(1'767'268'800)};

bool IsClockStepped();
// On: the stepped time starts at pass 0 (the counter from the real time now, the wall clock from
// kSteppedWallClockStart). Off: the real clocks again.
void SetSteppedClock(bool on);
// Ends a message-pump pass of the calling thread: one tick further when it is the pumping thread.
void EndPumpPass();
// Nanoseconds of the steady clock, stepped while the stepped clock is on.
int64_t ClockNanoseconds();
// The wall-clock time, stepped while the stepped clock is on.
std::chrono::system_clock::time_point WallClockNow();

}  // namespace win32_host
