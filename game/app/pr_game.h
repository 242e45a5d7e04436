#pragma once
// The game object's tick. So far only the length of the current game tick, which the car
// synchronisation reads as dt.

class cPRGame {
public:
    static float GetTickTime() { return s_tickTime; }
    static void SetTickTime(float seconds) { s_tickTime = seconds; }

private:
    static inline float s_tickTime = 1.0f / 60.0f;
};
