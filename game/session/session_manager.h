#pragma once
// SessionManager: the game system that holds the current multiplayer session, at most one.
// Releasing the session (emptying the pointer) is how the session layer ends it; the session is
// destroyed when the last reference goes, so a handler that holds one finishes first.

#include "game/app/game_system_base.h"
#include "game/session/peer_session.h"

#include <cstdint>
#include <memory>

class SessionManager : public SingleGameSystem<SessionManager> {
public:
    static constexpr const char* kName = "SessionManager";

    SessionManager() = default;
    // Releases the current session before anything else of the manager goes.
    ~SessionManager() override { CurrentSession.reset(); }

    // Creates a session from the settings when none is held; whether one is held afterwards
    // (false when one existed already).
    bool CreateSession(const PeerSessionSettings& settings, uint32_t closeValue,
                       std::shared_ptr<PeerSessionListener> listener);
    // Lets go of `session` when it is the current one.
    void ReleaseSession(const PeerSession* session);

    // Empty while no session runs.
    std::shared_ptr<PeerSession> CurrentSession;
};
