#pragma once
// The steps of LogoState's runners.

#include "game/ui/state/task.h"

#include <cstdint>

class LogoScreenSubState;
class LogoState;
class StateRequestList;

// Unless its runner is finished (no image): fades the screen in over 0.5 s, loads what the
// screen loads, holds it for its duration less the loading time, fades it out over 0.5 s and
// sets the runner's finished flag, drawing
// the screen at its brightness on every tick of the three phases. The time of each tick is the
// state frame time. A screen without its image (a damaged "logo" package) is not shown but still
// loads what the game needs: the sound package and the car packs.
class LogoScreenStep : public Task {
public:
    enum Phase : uint32_t { kIdle = 0, kFadeIn = 1, kHold = 2, kFadeOut = 3 };
    static constexpr float kFadeTime = 0.5f;
    static constexpr const char* kCarDataPackage = "car_data_pc_alltime";
    // The effects that the race's events and the cars' gadgets play.
    static constexpr const char* kEffectsPackage = "effects";

    LogoScreenStep(LogoState& state, LogoScreenSubState& runner) : m_state(state), m_runner(runner) {}
    uint32_t Execute() override;

    uint32_t GetPhase() const { return m_phase; }
    // The screen's brightness of the last tick, 0 to 1.
    float Brightness() const { return m_brightness; }

private:
    // One frame of the screen at the brightness, through the state's services.
    void Draw() const;
    // Loads the package "sound" once, then the maker's logo's package or, under the partner
    // screen, the effects and the car data; the loading time counts against the display time.
    // The sound package once, and the screen's packages: the car packs with the partner screen
    // whether it shows or not, the maker logo's own package only when it shows.
    void LoadDuringScreen(bool shown);

    LogoState& m_state;
    LogoScreenSubState& m_runner;
    uint32_t m_phase = kIdle;
    float m_timer = 0.0f;
    bool m_loaded = false;    // what the screen brings has been loaded
    float m_brightness = 0.0f;
};

// Once the runner's screen is finished: LogoState's next screen. Stops the list.
class NextLogoScreenStep : public Task {
public:
    NextLogoScreenStep(LogoState& state, LogoScreenSubState& runner) : m_state(state), m_runner(runner) {}
    uint32_t Execute() override;

private:
    LogoState& m_state;
    LogoScreenSubState& m_runner;
};

// Requests the change to StartState (no delay) on its first run, and only then, should the
// change not come at the end of that tick. Stops the list.
class RequestStartStateStep : public Task {
public:
    explicit RequestStartStateStep(StateRequestList& requests) : m_requests(requests) {}
    uint32_t Execute() override;

private:
    StateRequestList& m_requests;
    bool m_requested = false;
};
