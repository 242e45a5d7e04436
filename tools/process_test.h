#pragma once
// What the multi-process session tests share: each process pumps its machine until the step it
// waits for has happened, bounded in time, and names each step on standard error for the log.

#include "engine/net/transport/net_tuning.h"

#include <chrono>
#include <cstdint>
#include <functional>

// Milliseconds of the steady clock, as a scheduler's clock source.
uint64_t SteadyMilliseconds();

// Runs `pump`, then sleeps for `pause`, until `done` holds. Prints "<who>: <what>" and answers
// true, or prints "<who>: timed out waiting until <what>" and answers false once `limit` passed.
bool PumpUntil(const char* who, const char* what, std::chrono::seconds limit, std::chrono::milliseconds pause,
               const std::function<bool()>& done, const std::function<void()>& pump);

// The network tuning of a session test's host. Its clients' processes end once they have left,
// without a word to the host, which finds each one gone by an unanswered ping: asked after half a
// second of silence instead of four, and the gone client's record then lingers a tenth of a
// second instead of two before a polite stop can end.
inline void TuneSessionTestHost()
{
    NetTuning().PingIdleTime = 500;
    NetTuning().ServerDisconnectLinger = 100;
}
