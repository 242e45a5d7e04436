#pragma once
// The steps of the race runner that drive the cars each tick: the race AI, the controls from the
// pads (and from the contexts the race AI writes), the race systems, the physics with the
// spatial system and the effects, the race view and the wheels' visuals with the race's control
// actions. Every step goes on. Main thread only.

#include "game/ui/state/task.h"

#include <cstdint>
#include <map>

class GameState;
class GraphicComponentSystem;
class c3DCamera;

// One frame of the race view from the viewports' cameras as they are: begun, the scene rendered
// and, unless the frame is skipped, ended.
void DrawRaceFrame(GraphicComponentSystem& graphics);
// The main target's first camera; null without one.
c3DCamera* MainRaceCamera();
// Queues the main camera's blur weight; nothing without a camera or a render queue.
void SetMainCameraBlur(float weight);
// The pre-race views step the physics once before their first frame, so the cars settle on the
// grid, and after it show the wheels and car lights where the step left them.
void StepPhysicsBeforeFirstFrame();
void ShowCarsAfterFirstFrame();

// The RaceAiComponentSystem's update.
class RaceAiUpdateStep : public Task {
public:
    uint32_t Execute() override;
};

// The local players' cars (but those whose input is off) take their controls from the
// CAR_CONTROL context of their controller slot (ReadCarInputs) into their control block, the drive demand into the vehicle's motor input
// (its brake input cleared) and the steering, smoothed, into its steering input. First the rumble
// requests for local human cars set their pads' rumble until the request's time is up. A
// SWITCH_CAMERA press switches the player's camera view (SwitchCameraOnPress).
class CarInputStep : public Task {
public:
    static constexpr float kSteeringSmoothing = 0.6f;

    // `steeringLocked`: the game's controller configuration is set; human cars take no steering.
    explicit CarInputStep(bool steeringLocked) : m_steeringLocked(steeringLocked) {}
    uint32_t Execute() override;

private:
    void StartRumbles(float now);

    bool m_steeringLocked;
    // Game-clock seconds at which a car's rumble ends, by car id.
    std::map<uint32_t, float> m_rumbleEnds;
};

// The twelve race systems of the race tick by name, in order, then the two indicator systems;
// a system not filed is skipped.
class RaceSystemsUpdateTask : public Task {
public:
    uint32_t Execute() override;
};

// The physics step, the spatial system and the effect server.
class PhysicsAndEffectsStep : public Task {
public:
    uint32_t Execute() override;
};

// The race view: the cameras into the viewports, then the frame, ended unless skipped.
class RaceRenderTask : public Task {
public:
    uint32_t Execute() override;
};

// The wheels follow the physics, then the lead player's PAUSE and TIME_TRIAL_FINISH.
class CarVisualsStep : public Task {
public:
    explicit CarVisualsStep(GameState& state) : m_state(state) {}
    uint32_t Execute() override;

private:
    GameState& m_state;
};
