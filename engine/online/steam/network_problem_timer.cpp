/*
 * Sets when a reported problem ends the session: a final reason makes it due now, and any other
 * starts a kDelayMs wait only if none is running.
 */
#include "engine/online/steam/network_problem_timer.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kFinalReasons[] = {1, 4, 6, 7, 8, 9, 11, 13};
constexpr int32_t kIgnoredReason = 10;

}

bool cNetworkProblemTimer::Report(int32_t reason, int64_t nowMs)
{
    if (reason == kIgnoredReason)
        return false;
    if (std::find(std::begin(kFinalReasons), std::end(kFinalReasons), reason) != std::end(kFinalReasons)) {
        m_active = true;
        m_deadlineMs = nowMs;
        return true;
    }
    if (!m_active) {
        m_active = true;
        m_deadlineMs = nowMs + kDelayMs;
    }
    return true;
}
