#pragma once
// For the race rules' tests of players who leave: while a LiveSession exists the session manager
// holds a session, as it does while an online race's session runs; without one, an online race's
// session is gone (lost, or left), as while the closing session removes its players.

#include "engine/platform/string_hash.h"
#include "game/session/session_manager.h"

namespace rules_test {

struct LiveSession {
    LiveSession() { SessionManager::Create(StringHash(SessionManager::kName))->CreateSession({}, 0, nullptr); }
    ~LiveSession() { delete SessionManager::Instance(); }
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;
};

}  // namespace rules_test
