#pragma once
// ErrorPopupManager: shows one of nineteen numbered errors or confirmations on a popup over the
// state on top (StartState, FrontendState or GameState) and carries out the action of the button
// the player chose. The number is the priority, a lower one more important: an error raised
// while a more or equally important one shows is dropped, a more important one replaces the
// popup. The popup itself (the error runner pushed on the state on top, its page's message and
// buttons) is the installed host's work (game/states/frontend); without one the manager only
// keeps the shown error. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One error of the table.
struct ErrorPopupEntry {
    // Kinds of the two buttons: 0 none, 1 "S_OK", 2 "S_YES", 3 "S_NO", 4 "S_CANCEL", 5 "S_CONTINUE".
    int32_t button1 = 0;
    int32_t button2 = 0;
    std::string textKey;
    // The Lua state the button functions run in; empty: the one of the state's current pages.
    std::string luaState;
    std::string button1Function;
    std::string button2Function;
};

// What puts the popup on screen.
struct ErrorPopupHost {
    // Pushes the error runner for the shown error on the state on top and fills its page.
    std::function<void(int32_t error, const ErrorPopupEntry& entry)> show;
    // Pops the error runner of the state on top, when that is one.
    std::function<void()> hide;
    // Replaces the shown popup's text by a text key with its arguments.
    std::function<void(const std::string& text)> setText;
};

class ErrorPopupManager {
public:
    static constexpr int32_t kErrorCount = 19;
    static constexpr int32_t kNoError = 19;
    static constexpr int32_t kSignInChange = 0;
    static constexpr int32_t kQuitConfirmation = 14;
    static constexpr int32_t kLeaderboardWait = 15;
    static constexpr int32_t kYesButton = 2;
    static constexpr double kQuitWaitSeconds = 2.0;

    // Made on first use, with no error shown; it lives until the process ends.
    static ErrorPopupManager& GetInstance();
    // Makes the instance when there is none; nothing otherwise.
    static void CreateInstance() { GetInstance(); }
    // The entry of an error number; the entry of "none" (no buttons, no text) past the table.
    static const ErrorPopupEntry& Entry(int32_t error);
    // The host to use from now on; null removes it.
    static void SetHost(const ErrorPopupHost* host);

    // What the game does when a button of an error is chosen (the error, the button's kind), before
    // the error stops showing; null removes it.
    using ButtonAction = void (*)(int32_t error, int32_t buttonKind);
    static void SetButtonAction(ButtonAction action);

    // Ignored for a number outside the table and while an error with a lower or equal number
    // shows; otherwise the error becomes the shown one, with its popup.
    void ShowError(int32_t error);
    // Pops the popup when an error shows; no error shows afterwards.
    void HideError();
    // Replaces the shown error's text ("S_KEEP_SETTINGS|# 14|": a text key with its arguments);
    // nothing while no error shows.
    void SetMessageText(const std::string& text);
    // The replaced text; empty until SetMessageText, and again once another error shows.
    const std::string& ShownText() const { return m_text; }
    // The popup's button was chosen (button 1: true): the shown error's game action, then no
    // error shows. Quitting confirmed lets the render queue empty, waiting at most
    // kQuitWaitSeconds (the visualization thread may be gone), then asks the application to quit.
    void OnDialogButton(bool button1);
    // The popup's host is ready when the top game state is StartState, FrontendState or
    // GameState (whose menus will show it).
    static bool IsHostReady();

    int32_t ShownError() const { return m_shown; }
    // Kinds of the shown error's buttons; 0 while none shows.
    int32_t Button1Kind() const { return m_button1; }
    int32_t Button2Kind() const { return m_button2; }
    // Every error that ShowError accepted, in order.
    const std::vector<int32_t>& ShownErrors() const { return m_history; }

    // String id of the Lua state the shown error's button functions run in; the host sets it.
    uint32_t luaStateId = 0;

private:
    int32_t m_shown = kNoError;
    int32_t m_button1 = 0;
    int32_t m_button2 = 0;
    std::string m_text;
    std::vector<int32_t> m_history;
};
