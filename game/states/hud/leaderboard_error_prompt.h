#pragma once
// The end of a race whose leaderboard write failed: the finish countdown does not end the race
// by itself. With 3.5 s of it left "raceOverLeaderboardError" and "writeErrorBG" show, at 0
// "raceOverNext", and from then on only ACCEPT on the lead controller ends the race. Main thread
// only.

#include <cstdint>

class ControllerManager;
class UserInterfaceSystem;

class LeaderboardErrorPrompt {
public:
    static constexpr float kErrorSeconds = 3.5f;

    // One tick of the finish countdown; true once the race is to be over.
    bool Update(UserInterfaceSystem& ui, float endCountdown, ControllerManager* controllers, int32_t leadController);

private:
    bool m_errorShown = false;
    bool m_nextShown = false;
};
