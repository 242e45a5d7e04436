#pragma once
// ErrorPopupManager: shows the error popup by number (0 "S_SIGNIN_CHANGE", 1
// "S_NOTONLINE_LEADERBOARD_WARNING", 3 "S_UNSUPPORTED_CHARS", 5 "S_STORAGE_WRITE_ERROR_2", 6
// "S_STORAGE_REMOVED_ERROR", 7 "S_STORAGE_FULL_ERROR", 10 "S_NOTONLINE_WARNING", 17
// "S_KEEP_SETTINGS"). So far its least form: it keeps the shown code and records the requests;
// the error menus of the states show nothing yet. Main thread only.

#include <cstdint>
#include <vector>

class ErrorPopupManager {
public:
    static constexpr int32_t kNoError = 19;

    // Made on first use.
    static ErrorPopupManager& GetInstance();

    // Ignored while an error with a lower or equal number is shown; otherwise it becomes the
    // shown error.
    void ShowError(int32_t error);
    void HideError() { m_shown = kNoError; }
    // The popup's host is ready when the top game state is StartState, FrontendState or
    // GameState (whose menus will show it).
    static bool IsHostReady();

    int32_t ShownError() const { return m_shown; }
    // Every error that ShowError accepted, in order.
    const std::vector<int32_t>& ShownErrors() const { return m_history; }

private:
    int32_t m_shown = kNoError;
    std::vector<int32_t> m_history;
};
