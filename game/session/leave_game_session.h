#pragma once
// Leaving the current session: this machine's peer tells the host that it leaves.

#include <cstdint>

// Routes PeerLeave with the local peer's endpoint id to the host peer of the SessionManager's
// current session; nothing without a session, a host or a local peer. `eventCode` names why
// (1: the player quit); the message does not carry it.
void LeaveGameSession(int32_t eventCode);
