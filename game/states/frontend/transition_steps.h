#pragma once
// Steps that several runners' task lists share.

#include "game/ui/state/task.h"

#include <cstdint>

class FrontendState;

// Keeps a list alive with nothing to do. The error popup's buttons mark it stopped.
class HoldStep : public Task {
public:
    uint32_t Execute() override { return kTaskGoOn; }
    void MarkStopped() { SetStatus(kTaskStop); }
};

// The game's controllers update for this tick.
class ControllerUpdateStep : public Task {
public:
    uint32_t Execute() override;
};

// While the save-data manager is in state 3 or 4 and not done: done once that state's ready flag
// is set, else, with saving enabled, every signed-in profile is asked to save.
class SaveDataWatchStep : public Task {
public:
    uint32_t Execute() override;
};

// The achievement manager works through its pending messages.
class AchievementStep : public Task {
public:
    uint32_t Execute() override;
};

// Drains the session-change messages: a session ready to race (code 0) changes to LobbyState
// for an ONLINE playlist, else to GameState, and stops the list; other codes are dropped. A lobby
// lost after its page was left is told as the lobby page tells a lost lobby. A
// join the player asked for that failed is told: "session join failed: <why>" in the run report
// and the not-online popup (error 10); the lobby it entered is left and a new search starts, so
// that the search page lists the races to join again. A hosting through match-making that failed
// after it was asked is told as a refused one is: "race session not hosted: <why>" and the same
// popup.
class SessionChangeStep : public Task {
public:
    static constexpr int32_t kJoinFailedError = 10;

    uint32_t Execute() override;

private:
    void TellFailedJoin();
    static void TellFailedHost();

    bool m_searchAgain = false;
};

// Once: the error popup of StartState's error menu is built (FrontendState builds its own).
class ErrorPopupPrepareStep : public Task {
public:
    uint32_t Execute() override;
};

// One loading-screen frame each pass (DrawLoadingFrame), and go on.
class LoadingFrameStep : public Task {
public:
    uint32_t Execute() override;
};

// Once, the last step of the menus' loading: "uiplatformdependent" is loaded again and "uimenu"
// loaded, with the loading-screen render thread running, then the state switches to its menus.
class UiLayerPackagesStep : public Task {
public:
    explicit UiLayerPackagesStep(FrontendState& state) : m_state(state) {}
    uint32_t Execute() override;

private:
    FrontendState& m_state;
};
