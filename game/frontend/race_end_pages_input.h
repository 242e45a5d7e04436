#pragma once
// The input of the race-end pages (results, laurels, unlocks, trophy) of the race HUD.
//
// RaceEndPagesController: made on the HUD's user interface system; gives every controller slot a
// "NAVIGATION_CONTROL" context (whatever the slot holds already) and keeps one flag per
// controller slot (all set) and the pages' input step.
//
// RaceEndPagesInput: that step, run once per HUD tick. While the race is over it reads the lead
// controller: a fresh ACCEPT on "RESULTS_PAGE" awards the championship points of the race, and,
// once the results are complete for everybody (the ready flag), presses the selected button of
// the current page (Accept sound when it acted, Decline when it was refused). Otherwise a fresh
// SQUARE or START in a SINGLE playlist, with the results ready and none of the laurel, unlock
// and trophy pages up, restarts a one-race playlist's race at once and asks about it
// ("S_RESTART_RACE_SURE", error 11) in a longer one. What this needs of the race above it
// comes through its actions. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class UserInterfaceSystem;

// What the race-end pages ask of the race: the championship points of the race just ended, the
// playlist's next race (a one-race playlist runs its race again), a UI sound by number (0 Accept,
// 1 Decline). Empty actions do nothing.
struct RaceEndActions {
    std::function<void()> awardChampionshipPoints;
    std::function<void()> nextRace;
    std::function<void(int32_t sound)> playSound;
};

class RaceEndPagesInput {
public:
    static constexpr int32_t kAcceptSound = 0;
    static constexpr int32_t kDeclineSound = 1;
    static constexpr int32_t kRestartRaceError = 11;

    explicit RaceEndPagesInput(std::shared_ptr<UserInterfaceSystem> ui) : ui(std::move(ui)) {}

    // One tick: `leadController` is the lead controller's slot, `raceOver` the race-end flag of
    // the race record.
    void Update(int32_t leadController, bool raceOver);

    uint8_t ready = 0;      // 1 when the results are complete for everybody
    std::shared_ptr<UserInterfaceSystem> ui;
    RaceEndActions actions;

private:
    void Accept();
    void RestartRace();
};

class RaceEndPagesController {
public:
    static constexpr int32_t kControllerCount = 8;

    explicit RaceEndPagesController(std::shared_ptr<UserInterfaceSystem> ui);

    RaceEndPagesInput& Input() { return m_input; }

    std::array<uint8_t, kControllerCount> controllerFlags;

private:
    RaceEndPagesInput m_input;
};
