#pragma once
// A join the player asked for (a search result joined, or an invitation taken) until its session
// is ready, and why it failed when it did: the connection to the host failed or dropped, the host
// refused it, or the lobby was not joined. A failure waits until the menus tell the player (a
// popup, a run report line) and search again. The joins that a host migration starts by itself
// are not asked for: their end is the lobby's to tell; an asked join that a migration interrupts
// is completed by it, not failed (game_session_control.h's FailAskedJoin). Main thread only.

#include <optional>
#include <string>
#include <utility>

class AskedJoin {
public:
    // A new join; a failure not yet told is forgotten.
    void Start()
    {
        m_running = true;
        m_failure.reset();
    }
    // The join has reached its session.
    void Succeed() { m_running = false; }
    // The join ended without its session, for the reason in words; nothing while none runs, so
    // that only the first failure of a join is kept.
    void Fail(std::string why)
    {
        if (std::exchange(m_running, false))
            m_failure = std::move(why);
    }
    bool Running() const { return m_running; }
    // The failure to tell, once.
    std::optional<std::string> TakeFailure() { return std::exchange(m_failure, std::nullopt); }

private:
    bool m_running = false;
    std::optional<std::string> m_failure;
};
