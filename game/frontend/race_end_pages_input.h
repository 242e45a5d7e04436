#pragma once
// The input of the race-end pages (results, laurels, unlocks, trophy) of the race HUD.
//
// RaceEndPagesController: made on the HUD's user interface system; gives every controller slot a
// "NAVIGATION_CONTROL" context and keeps one flag per controller slot (all set) and the pages'
// input step. RaceEndPagesInput: that step, run once per HUD tick. While the race is over, a
// fresh ACCEPT of the lead controller presses the selected button of the current page, once the
// results are complete for everybody (the ready flag). Main thread only.

#include <array>
#include <cstdint>
#include <memory>

class UserInterfaceSystem;

class RaceEndPagesInput {
public:
    explicit RaceEndPagesInput(std::shared_ptr<UserInterfaceSystem> ui) : ui(std::move(ui)) {}

    // One tick: `leadController` is the lead controller's slot, `raceOver` the race-end flag of
    // the race record.
    void Update(int32_t leadController, bool raceOver);

    uint8_t ready = 0;      // 1 when the results are complete for everybody
    std::shared_ptr<UserInterfaceSystem> ui;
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
