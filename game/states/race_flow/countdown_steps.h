#pragma once
// The steps of the countdown runner: three start lights a second apart (two when the countdown
// starts from its second camera), green, and one second later the race runner takes over; the
// engines rev meanwhile. Main thread only.

#include "game/ui/base/game_names.h"
#include "game/ui/state/task.h"

#include <cstdint>
#include <vector>

class CountdownRunner;
class GameState;

// The light stages that START_LIGHT_CHANGE_MESSAGE carries.
enum StartLight : int32_t {
    kFirstLight = 0,
    kSecondLight = 1,
    kGreenLight = 2,
    kNoCountdownCamera = 4,
};

// The countdown's timing over the game clock. A stage starts when its camera is shown: the first
// light on a first countdown camera, the second light on the second one, no light (with no beep)
// on any other camera. A second after a first-camera stage the second camera follows at once;
// a second after any other stage the light turns green, once; a second after green the countdown
// is finished. Each stage starts on the tick its second ends.
class StartLights {
public:
    struct Change {
        int32_t light;
        bool beep;
    };

    // The changes at `now` (seconds), in order; `camera` is the countdown camera shown, which
    // the lights switch to the second camera when its stage ends.
    std::vector<Change> Update(float now, uint32_t& camera);
    bool Finished() const { return m_finished; }

private:
    bool m_newStage = true;
    bool m_green = false;
    bool m_finished = false;
    float m_deadline = 0.0f;
    float m_goTime = 0.0f;
};

// Every tick: on the first the physics steps once; the lights change by the game clock, each
// posted as START_LIGHT_CHANGE_MESSAGE with the start beep where it has one, the camera of each
// stage shown; the race view is drawn; on the first tick the cars' wheels and lights follow their
// bodies. Once finished it sets the runner's finished flag. Done, every tick.
class CountdownStep : public Task {
public:
    explicit CountdownStep(CountdownRunner& runner) : m_runner(runner) {}
    uint32_t Execute() override;

private:
    CountdownRunner& m_runner;
    StartLights m_lights;
};

// Once the countdown has finished: the race runner replaces the countdown runner, the race data's
// raceOver and countdownRunning are cleared, the race start time is the game time and the race's
// control actions are read from this tick's controller update (a PAUSE pressed in it pauses the
// race). Stops the list then; until then goes on.
class RaceStartStep : public Task {
public:
    RaceStartStep(CountdownRunner& runner, GameState& state) : m_runner(runner), m_state(state) {}
    uint32_t Execute() override;

private:
    CountdownRunner& m_runner;
    GameState& m_state;
};

// The engines before the start. Made: every car's engine starts ("Start Engine"); computer
// drivers rev at random times. Each tick a human car revs while its accelerator is pressed
// ("Start Race Accelerate" when revving starts or the pedal jumps by more than 0.4, "Stop Race
// Accelerate" when it stops), a computer car toggles its revving when its time comes, and the lead
// player's PAUSE pauses the race (stopping the list). A split screen then lowers the sound
// effects (SplitScreenSfxVolume).
class PreStartRevStep : public Task {
public:
    static constexpr float kForcedJump = 0.4f;

    explicit PreStartRevStep(GameState& state);
    uint32_t Execute() override;

    // Whether a human car revs on with accelerator `value` after `previous`, and whether the
    // event is forced: off at 0, on otherwise, forced (and on only when rising) past a jump of
    // more than kForcedJump.
    struct Rev {
        bool revving;
        bool forced;
    };
    static Rev HumanRev(float value, float previous);

private:
    struct CarRev {
        uint32_t carId;
        uint64_t nextEvent;   // synchronised-clock milliseconds; 0 for a human car
        bool revving;
    };

    GameState& m_state;
    float m_previous = 0.0f;
    std::vector<CarRev> m_cars;
};
