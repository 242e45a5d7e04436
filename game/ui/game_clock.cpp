/*
 * Each ClockSet tick records the previous and current timer readings relative to a start offset.
 * It then advances every registered clock by the fixed frame time, not by the measured gap. Clocks
 * register on construction and unregister on destruction.
 */
#include "game/ui/game_clock.h"

#include "game/ui/base/game_timer.h"

#include <algorithm>

void ClockSet::Tick()
{
    m_previousTickTime = m_currentTickTime;
    m_currentTickTime = GameTimerElapsed() - m_startOffset;
    m_tickLength = FIXED_FRAME_TIME;
    m_timeSpent = 0.0f;
    for (GameClock* clock : m_clocks)
        clock->Update(m_tickLength);
}

void ClockSet::RemoveClock(const GameClock& clock)
{
    const auto found = std::ranges::find(m_clocks, &clock);
    if (found == m_clocks.end())
        return;
    *found = m_clocks.back();
    m_clocks.pop_back();
}

GameClock::GameClock(ClockSet& set) : m_set(set)
{
    m_set.AddClock(*this);
}

GameClock::~GameClock()
{
    m_set.RemoveClock(*this);
}

void GameClock::Update(float dt)
{
    if (m_paused)
        return;
    m_lastDelta = m_scale * dt;
    m_time += m_lastDelta;
}
