#pragma once
// The game timer: one process-wide interval timer from which the game framework takes its frame
// times. It reads the performance counter when its frequency can be read, else the millisecond
// tick count. Made on the main thread at start-up, only read afterwards.

#include <cstdint>
#include <functional>
#include <utility>

class GameTimer {
public:
    virtual ~GameTimer() = default;

    // Seconds since the start, without the paused intervals; while paused, the time at which the
    // pause began.
    virtual float GetElapsed() = 0;
    // Starts again from 0, running; returns 0.
    virtual float Restart() = 0;
    // Stops the time where it is; a second pause keeps the first. Returns the elapsed seconds.
    virtual float Pause() = 0;
    // Runs on without counting the paused interval; without a pause it changes nothing. Returns
    // the elapsed seconds.
    virtual float Resume() = 0;
    virtual bool IsPaused() const = 0;
};

// A GameTimer on a counter of `Count` values; differences are taken in Count's arithmetic, so an
// unsigned counter may wrap.
template <typename Count>
class IntervalTimer : public GameTimer {
public:
    using Counter = std::function<Count()>;

    float GetElapsed() override
    {
        if (!m_paused)
            m_elapsed = static_cast<Count>(m_counter() - m_start);
        return Seconds();
    }
    float Restart() override
    {
        m_start = m_counter();
        m_elapsed = 0;
        m_paused = false;
        return 0.0f;
    }
    float Pause() override
    {
        if (!m_paused) {
            m_pausedAt = m_counter();
            m_elapsed = static_cast<Count>(m_pausedAt - m_start);
            m_paused = true;
        }
        return Seconds();
    }
    float Resume() override
    {
        if (m_paused) {
            const Count now = m_counter();
            m_start = static_cast<Count>(m_start + (now - m_pausedAt));
            m_elapsed = static_cast<Count>(now - m_start);
            m_paused = false;
        }
        return Seconds();
    }
    bool IsPaused() const override { return m_paused; }

protected:
    IntervalTimer(double secondsPerCount, Counter counter)
        : m_counter(std::move(counter)), m_secondsPerCount(secondsPerCount), m_start(m_counter())
    {
    }

private:
    float Seconds() const { return static_cast<float>(static_cast<double>(m_elapsed) * m_secondsPerCount); }

    Counter m_counter;
    double m_secondsPerCount;
    Count m_start;
    Count m_elapsed = 0;
    Count m_pausedAt = 0;
    // A flag of its own: a counter may read 0 at the moment of a pause.
    bool m_paused = false;
};

// On the signed 64-bit performance counter of `frequency` counts per second.
class PerformanceCounterTimer : public IntervalTimer<int64_t> {
public:
    PerformanceCounterTimer(int64_t frequency, Counter counter)
        : IntervalTimer(1.0 / static_cast<double>(frequency), std::move(counter))
    {
    }
};

// On the 32-bit millisecond tick count, which wraps after 49.7 days.
class TickCountTimer : public IntervalTimer<uint32_t> {
public:
    explicit TickCountTimer(Counter counter) : IntervalTimer(0.001, std::move(counter)) {}
};

// Makes the game timer when there is none, else restarts it.
void StartGameTimer();
// Null until StartGameTimer has made it.
GameTimer* GetGameTimer();
// The game timer's elapsed seconds; 0 without a timer.
float GameTimerElapsed();
