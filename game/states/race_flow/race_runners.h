#pragma once
// The runners of a race on GameState, each pushed when the one before has done its job (the
// handing step pops it first): the race entry runner (GameState's entry), the race loading runner
// (LoadingStartStep), the fly-by runner (StartLineStep), the countdown runner (FlyByWaitStep) and
// the race runner (RaceStartStep). Main thread only.

#include "game/ui/base/game_names.h"
#include "game/ui/state/task_list.h"

#include <cstdint>
#include <memory>

class GameState;
class RaceRulesTask;

// HoldStep, FillSessionStep, ControllerUpdateStep, SessionUpdateStep, GridSetupStep,
// CarDetailsSyncStep, LoadingStartStep. Asks for the track's preview music.
class RaceEntryRunner : public TaskListRunner {
public:
    RaceEntryRunner(const TaskList& current, GameState& state);
};

// SuspendPhysicsStep, ControllerUpdateStep, AchievementStep, LoadingFrameStep, LoadHudPagesStep,
// LoadPausePagesStep, ErrorPopupPrepareStep, RaceInputContextsStep, DebugInputContextsStep,
// LevelPreloadStep, CreateCarsStep, StartLineStep. The game is paused while the race loads; the
// effects' least importance follows the number of local players.
class RaceLoadingRunner : public TaskListRunner {
public:
    RaceLoadingRunner(const TaskList& current, GameState& state);
};

// Shows the track until every machine has loaded and the player skips it: SplineCameraStep,
// the HUD, ControllerUpdateStep, RaceSessionWatchStep (without the cars' update), FlyByWaitStep.
// The profiles show the race's presence, the race data's flyByRunning is set, the preview music
// fades in and the game runs again.
class FlyByRunner : public TaskListRunner {
public:
    static constexpr float kFlyByTime = 30.0f;

    FlyByRunner(const TaskList& current, GameState& state);

    bool cameraReset = true;
    float flyByTimeLeft = kFlyByTime;
};

// The start lights: CountdownStep, the HUD, ControllerUpdateStep, RaceSessionWatchStep (without
// the cars' update), RaceStartStep, PreStartRevStep. The race view shows one camera, the game
// cameras follow the local human players of a split-screen game, the race data's
// countdownRunning is set and the race-start music plays.
class CountdownRunner : public TaskListRunner {
public:
    static constexpr uint32_t kFirstCamera = kCountDown3ForwardCameraId;

    CountdownRunner(const TaskList& current, GameState& state);

    bool finished = false;
    uint32_t cameraId = kFirstCamera;
};

// The race: ControllerUpdateStep, AchievementStep, RaceAiUpdateStep, RaceSessionWatchStep,
// CarInputStep, RaceSystemsUpdateTask, PhysicsAndEffectsStep, the mode's rules task,
// RaceRenderTask, CarVisualsStep. It marks the campaign's race result pending and empties the
// list of the race's unlocks. Made with a session, it files the progress system, starts the
// race data from the race's settings, applies the race messages kept before the start
// (race_messages_before_start.h: the players who left then are listed as having left at it, one
// row each, also one who came back) and plays the race music; without one the race is left for
// FrontendState (LeaveRaceWithoutSession) and the runner has no list.
class RaceRunner : public TaskListRunner {
public:
    RaceRunner(const TaskList& current, GameState& state);

    // The mode's rules; empty for a mode without rules.
    const std::shared_ptr<RaceRulesTask>& RulesTask() const { return m_rulesTask; }

private:
    std::shared_ptr<RaceRulesTask> m_rulesTask;
};

void PushRaceEntryRunner(GameState& state);
void PushRaceLoadingRunner(GameState& state);
void PushFlyByRunner(GameState& state);
void PushCountdownRunner(GameState& state);
void PushRaceRunner(GameState& state);

// The effect server plays effects from 100 importance with one active local player, 500 with
// two, 1000 with three or four, all of them otherwise and outside a session.
void SetEffectImportanceByLocalPlayers();
