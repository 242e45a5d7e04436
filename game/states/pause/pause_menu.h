#pragma once
// The pause menu over a frozen race: GameState's pause runner ("GameStatePauseSubState"), its
// render and rumble-stop steps, and what the menu's PauseController offers ("backToGame",
// "quitDialog", "quit", "restartGameDialog", "restartGame"). The game is paused while the runner
// exists. Main thread only.

#include "game/ui/state/task_list.h"

#include <memory>
#include <string_view>

class GameState;

// Every frame: StopAllRumble.
class PauseRumbleStopStep : public Task {
public:
    uint32_t Execute() override;
};

// Every frame: the frozen race view with the HUD's pages and the pause menu's over it; nothing
// without the race's graphics, and only the view while the frame is skipped.
class PauseRenderStep : public Task {
public:
    explicit PauseRenderStep(GameState& state) : m_state(state) {}
    uint32_t Execute() override;

private:
    GameState& m_state;
};

// The pause runner: ControllerUpdateStep, RaceSessionWatchStep (without the cars' update),
// GameState's PauseMenuControlManager (when it has one), PauseRenderStep, PauseRumbleStopStep.
// Building it pauses the game and suspends the pause menu's navigation, so that a direction held
// as the menu opens moves nothing in it; destroying it resumes the game. The run report shows both.
class PauseRunner : public TaskListRunner {
public:
    static constexpr const char* kName = "GameStatePauseSubState";

    PauseRunner(const TaskList& current, GameState& state);
    ~PauseRunner() override;
};

// Drains the pending rumble requests and stops the pads of the cars' local human players.
void StopAllRumble();

// Back to the race: pops the pause runner, unless an error popup shows.
void ResumeRace(GameState& state);
// Leaves the race for the menus: pad outputs off, the session left, the change to FrontendState
// queued, the playlist and its players emptied.
void QuitRaceToFrontend();

// Carries out a PauseController function by its Lua name; false for an unknown name. In an online
// race "restartGameDialog" and "restartGame" do nothing.
bool RunPauseControllerFunction(GameState& state, std::string_view function);

// Makes GameState's PushPauseSubState push a PauseRunner, and lets the game read the pause
// menu's page (the leaderboards' offline warning).
void InstallPauseMenu();
