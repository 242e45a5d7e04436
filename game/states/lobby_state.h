#pragma once
// LobbyState: the top-level game state of the online lobby. Entering it pushes the lobby's page
// runner and lets every local player wait at "SYNC_ALL_PLAYERS_READY"; once the lobby countdown
// runs out, the host signals that point so that every peer starts the race. The runner and the
// session work come from the installed page builders (state_pages.h); without them the state
// idles and the countdown only runs down. Main thread only.

#include "game/ui/state/state_base.h"

class LobbyState : public StateBase {
public:
    static constexpr const char* kName = "LobbyState";
    static constexpr float kCountdownSeconds = 10.0f;

    LobbyState() : StateBase(kName) {}

    void Enter(uint32_t previousStateId) override;
    // The countdown runs down by the state frame time, then the list runs.
    void Update() override;
    // Stops the countdown.
    void Exit(uint32_t stateId) override;

    // Starts the countdown when it is not running.
    void StartCountdown();
    // Seconds left; 0 while the countdown does not run.
    float Countdown() const { return m_countdown; }

private:
    float m_countdown = 0.0f;
};
