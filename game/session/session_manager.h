#pragma once
// SessionManager: the game system of the current network session. Until the multiplayer
// session exists there is never a current session.

#include "game/app/game_system_base.h"

#include <cstdint>
#include <memory>

class Session;

class SessionManager : public SingleGameSystem<SessionManager> {
public:
    static constexpr const char* kName = "SessionManager";

    // Empty while no session runs.
    std::shared_ptr<Session> CurrentSession;
    uint32_t State = 0;
};
