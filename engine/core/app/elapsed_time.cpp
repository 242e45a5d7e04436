/*
 * Converts the performance counter into milliseconds or microseconds since the shared time origin,
 * and packs the local clock into one 64-bit value.
 */
#include "engine/core/app/elapsed_time.h"

#include "engine/core/memory/memory_pools.h"
#include "host/win32/local_time.h"
#include "host/win32/performance_counter.h"

namespace {

// The product is formed in 128 bits: with a nanosecond counter, 64 bits would overflow after
// a few hours.
uint64_t ElapsedUnits(uint64_t unitsPerSecond)
{
    const cTimeOrigin& origin = GetTimeOrigin();
    int64_t now = 0;
    QueryPerformanceCounter(&now);
    // The signed difference is taken first and then widened, so the product below has 128 bits of
    // room.
    auto ticks = static_cast<unsigned __int128>(static_cast<uint64_t>(now - origin.startCounter));
    // For example, 30,000 ticks at 10,000,000 per second in milliseconds: 30,000 * 1000 + 500 =
    // 30,000,500, and dividing gives 3.
    unsigned __int128 scaled = ticks * unitsPerSecond + unitsPerSecond / 2;
    return static_cast<uint64_t>(scaled / static_cast<uint64_t>(origin.frequency));
}

}

uint64_t GetElapsedMilliseconds()
{
    return ElapsedUnits(1000);
}

uint64_t GetElapsedMicroseconds()
{
    return ElapsedUnits(1000000);
}

uint64_t GetPackedLocalTime()
{
    SYSTEMTIME time;
    GetLocalTime(&time);
    // The year takes bits 20 and up, the month bits 8 to 19 and the day bits 0 to 7. For
    // 2024-03-14: 0x7E8 << 20 | 3 << 8 | 14 = 0x7E80030E.
    uint32_t date = uint32_t{time.wYear} << 20 | uint32_t{time.wMonth} << 8 | time.wDay;
    // For 09:26:53: 0x09000000 | 26 << 18 | 53 << 12 = 0x096B5000. The weekday and the
    // milliseconds are not stored.
    uint32_t clock = uint32_t{time.wHour} << 24 | uint32_t{time.wMinute} << 18 | uint32_t{time.wSecond} << 12;
    return uint64_t{date} << 32 | clock;
}
