#pragma once
// The game clocks. A ClockSet holds the times of the game tick (read from the game timer) and
// the clocks registered in it; each tick it advances every clock by the fixed tick length, which
// a clock scales or, while paused, ignores. A clock registers itself in its set when made and
// leaves it when destroyed, so the set outlives its clocks. Main thread only.

#include <cstdint>
#include <vector>

// The game tick: the scheduler runs the game application's tick 60 times per second.
inline constexpr float FIXED_FRAME_TIME = 1.0f / 60.0f;

class GameClock;

class ClockSet {
public:
    explicit ClockSet(float startOffset) : m_startOffset(startOffset) {}
    ClockSet(const ClockSet&) = delete;
    ClockSet& operator=(const ClockSet&) = delete;

    // Takes the tick's time from the game timer (seconds since the start offset), then advances
    // every clock by FIXED_FRAME_TIME in registration order. Allocates nothing.
    void Tick();

    void AddClock(GameClock& clock) { m_clocks.push_back(&clock); }
    // The last clock takes the removed one's place; a clock not in the set changes nothing.
    void RemoveClock(const GameClock& clock);

    float TickLength() const { return m_tickLength; }
    float PreviousTickTime() const { return m_previousTickTime; }
    float CurrentTickTime() const { return m_currentTickTime; }
    float StartOffset() const { return m_startOffset; }
    // Seconds the last update took beyond its tick's start.
    float TimeSpent() const { return m_timeSpent; }
    void SetTimeSpent(float seconds) { m_timeSpent = seconds; }
    const std::vector<GameClock*>& Clocks() const { return m_clocks; }

private:
    float m_tickLength = 0.0f;
    float m_timeSpent = 0.0f;
    float m_previousTickTime = 0.0f;
    float m_currentTickTime = 0.0f;
    float m_startOffset;
    std::vector<GameClock*> m_clocks;   // not owned
};

class GameClock {
public:
    // Time 0, running at scale 1, registered in the set.
    explicit GameClock(ClockSet& set);
    // Leaves the set.
    virtual ~GameClock();
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    // Running: the last delta becomes scale x dt and is added to the time. Paused: nothing
    // changes, the last delta keeps its value.
    virtual void Update(float dt);

    float Time() const { return m_time; }
    float LastDelta() const { return m_lastDelta; }
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    float Scale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }

private:
    ClockSet& m_set;
    float m_time = 0.0f;
    float m_lastDelta = 0.0f;
    bool m_paused = false;
    float m_scale = 1.0f;
};
