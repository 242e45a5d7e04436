#pragma once
// The game object's tick. So far only the length of the current game tick, which the car
// synchronisation reads as dt, and the game time in seconds at the current tick.

class cPRGame {
public:
    static float GetTickTime() { return s_tickTime; }
    static void SetTickTime(float seconds) { s_tickTime = seconds; }
    static float GetGameTime() { return s_gameTime; }
    static void SetGameTime(float seconds) { s_gameTime = seconds; }

private:
    static inline float s_tickTime = 1.0f / 60.0f;
    static inline float s_gameTime = 0.0f;
};
