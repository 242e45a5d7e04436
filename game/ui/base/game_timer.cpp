/*
 * Keeps the one process-wide game timer in a function-local static. The first start makes a
 * performance-counter timer when the frequency reads positive, else a millisecond tick-count
 * timer; later starts restart that same object.
 */
#include "game/ui/base/game_timer.h"

#include "host/win32/performance_counter.h"
#include "host/win32/tick_count.h"

#include <memory>
#include <new>

namespace {

std::unique_ptr<GameTimer>& Instance()
{
    static std::unique_ptr<GameTimer> timer;
    return timer;
}

}  // namespace

void StartGameTimer()
{
    std::unique_ptr<GameTimer>& timer = Instance();
    if (timer) {
        timer->Restart();
        return;
    }
    int64_t frequency = 0;
    if (QueryPerformanceFrequency(&frequency) && frequency > 0) {
        // With nothrow, a failed allocation leaves the pointer null, so GetGameTimer returns null
        // and GameTimerElapsed returns 0.
        timer.reset(new (std::nothrow) PerformanceCounterTimer(frequency, [] {
            int64_t count = 0;
            QueryPerformanceCounter(&count);
            return count;
        }));
    } else {
        timer.reset(new (std::nothrow) TickCountTimer([] { return static_cast<uint32_t>(GetTickCount()); }));
    }
}

GameTimer* GetGameTimer()
{
    return Instance().get();
}

float GameTimerElapsed()
{
    GameTimer* timer = GetGameTimer();
    return timer != nullptr ? timer->GetElapsed() : 0.0f;
}
