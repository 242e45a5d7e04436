#pragma once
// GameCredits: the credits pages. Starting shows page 1 after 0.1 s, then pages 2 to 9 every
// 8 s, then page -1, which ends them; stopping shows page -1 at once. A page is shown by the
// script function "showCredits" of the script state "Frontend" while the menus are on top, or
// "showPauseCredits" of "PauseMenu" in a race; otherwise it is not shown. Main thread only.

#include <cstdint>

class GameCredits {
public:
    static constexpr int32_t kNotRunning = -1;

    // Page 0, the first page due in 0.1 s.
    void Start();
    // Page -1, shown.
    void Stop();
    // The page timer's step: the next page when it runs out.
    void Update(float dt);
    // Not running, no timer (as when the menus are made).
    void Reset();

    int32_t Page() const { return m_page; }
    float Timer() const { return m_timer; }

private:
    static void ShowPage(int32_t page);

    int32_t m_page = kNotRunning;
    float m_timer = -1.0f;
};
