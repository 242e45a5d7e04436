#pragma once
// What the game application asks of the layers above it (the session and the states' pages),
// which install their answers at start-up. A hook left empty does nothing and answers 0.
// Main thread only.

#include <cstdint>

struct GameAppHooks {
    // Leaves the network game session (PeerLeave to the host); nothing without a session.
    void (*leaveGameSession)() = nullptr;
    // The string ids of the pages that FrontendState's menus and GameState's menus (the pause
    // menu) show; 0 when they show none.
    uint32_t (*frontendMenuPage)() = nullptr;
    uint32_t (*gameMenuPage)() = nullptr;
    // The multiplayer session's network: made once the game systems exist, updated once per
    // frame before the game states, and removed at shut-down.
    void (*startSessionNetwork)() = nullptr;
    void (*updateSessionNetwork)() = nullptr;
    void (*stopSessionNetwork)() = nullptr;
};

inline GameAppHooks g_gameAppHooks;
