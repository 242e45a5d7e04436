#pragma once
// The runners of a race on GameState, each pushed when the one before has done its job (the
// handing step pops it first): the race entry runner (GameState's entry), the race loading runner
// (LoadingStartStep) and the fly-by runner (StartLineStep). Steps of the later phases join their
// lists as they come. Main thread only.

#include "game/ui/state/task_list.h"

class GameState;

// HoldStep, FillSessionStep, ControllerUpdateStep, SessionUpdateStep, GridSetupStep,
// CarDetailsSyncStep, LoadingStartStep. Asks for the track's preview music.
class RaceEntryRunner : public TaskListRunner {
public:
    RaceEntryRunner(const TaskList& current, GameState& state);
};

// ControllerUpdateStep, AchievementStep, ErrorPopupPrepareStep, RaceInputContextsStep,
// DebugInputContextsStep, LevelPreloadStep, CreateCarsStep, StartLineStep. The game is paused
// while the race loads; the effects' least importance follows the number of local players.
class RaceLoadingRunner : public TaskListRunner {
public:
    RaceLoadingRunner(const TaskList& current, GameState& state);
};

// Shows the track until the race's start: ControllerUpdateStep. The race data's flyByRunning is
// set, the preview music fades in and the game runs again.
class FlyByRunner : public TaskListRunner {
public:
    static constexpr float kFlyByTime = 30.0f;

    FlyByRunner(const TaskList& current, GameState& state);

    bool cameraReset = true;
    float flyByTimeLeft = kFlyByTime;
};

void PushRaceEntryRunner(GameState& state);
void PushRaceLoadingRunner(GameState& state);
void PushFlyByRunner(GameState& state);

// The effect server plays effects from 100 importance with one active local player, 500 with
// two, 1000 with three or four, all of them otherwise and outside a session.
void SetEffectImportanceByLocalPlayers();
