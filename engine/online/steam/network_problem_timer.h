#pragma once
// How long a session survives a connection problem the network API reports: a final reason
// (1, 4, 6, 7, 8, 9, 11, 13) ends it at once, reason 10 is ignored, any other gives the
// connection 60 s to recover (the first problem starts the wait; later ones do not extend it).

#include <cstdint>

class cNetworkProblemTimer {
public:
    static constexpr int64_t kDelayMs = 60000;

    // False for an ignored reason; the reason is the one to leave with otherwise.
    bool Report(int32_t reason, int64_t nowMs);
    void Stop() { m_active = false; }
    bool Active() const { return m_active; }
    bool Due(int64_t nowMs) const { return m_active && nowMs >= m_deadlineMs; }

private:
    bool m_active = false;
    int64_t m_deadlineMs = 0;
};
