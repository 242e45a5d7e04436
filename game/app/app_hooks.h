#pragma once
// What the game application asks of the layers above it (the session and the states' pages),
// which install their answers at start-up. A hook left empty does nothing and answers 0.
// Main thread only.

#include <cstdint>

struct GameAppHooks {
    // Leaves the network game session (PeerLeave to the host); nothing without a session.
    void (*leaveGameSession)() = nullptr;
    // The string id of the page that the top state's user interface shows; 0 when it has none.
    uint32_t (*topStatePage)() = nullptr;
};

inline GameAppHooks g_gameAppHooks;
