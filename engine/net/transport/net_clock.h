#pragma once
// The one clock of the network layer, in milliseconds: every time-out, resend time, expiry and
// period reads it. It is the synchronised clock unless a test puts its own in place.

#include <cstdint>

using NetClockFunction = uint64_t (*)();

uint64_t NetNow();
// Null restores the synchronised clock. Set before network threads start.
void SetNetClock(NetClockFunction clock);
