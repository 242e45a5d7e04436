#pragma once
// PauseMenuInput: the pause pages' input. Made over the pause pages' user interface system, it
// gives every controller slot a "PAUSE_CONTROL" context; only the lead controller's drives the
// pages. Update runs once per frame after the "PauseMenu" scripts' "update":
// - on "PAUSE_DRIVERSCORE_PAGE", SQUARE cycles the driver-score view 0, 1, 2 and hands it to
//   "switchLeaderboardGlobal"; BUTTON_LB opens the profile of the selected leaderboard row's user
//   unless the statistics manager is busy;
// - on "PAUSE_TIME_LEADERBOARD_PAGE", SQUARE cycles the time view ("switchTimeLeaderboardGlobal"),
//   TRIANGLE the car class, left and right step the layout, BUTTON_RB turns the layout's direction
//   and BUTTON_LB acts as on the driver-score page;
// - off the nine credits pages, the moves step the main group and then its first sub-group along
//   their layouts and ACCEPT presses the selected button;
// - BACK, unless an error popup shows, goes back one page between "backPageClear" and
//   "backPageClearFinished", or from the first page back to the race; START goes back to the first
//   page and to the race; BACK also stops a running credits roll.
// Without a lead controller nothing is read. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

class InputContext;
class UserInterfaceSystem;

// What the input asks of the game; the defaults read the game application's lead controller
// (-1 without one) and open the platform's page of the user of a leaderboard row.
struct PauseMenuServices {
    std::function<int32_t()> leadController;
    std::function<void(int32_t row)> showRowProfile;

    static PauseMenuServices Defaults();
};

class PauseMenuInput {
public:
    static constexpr int32_t kViewCount = 3;

    explicit PauseMenuInput(std::shared_ptr<UserInterfaceSystem> ui,
                            PauseMenuServices services = PauseMenuServices::Defaults());
    ~PauseMenuInput();
    PauseMenuInput(const PauseMenuInput&) = delete;
    PauseMenuInput& operator=(const PauseMenuInput&) = delete;

    void Update();
    // The pause menu comes up: a direction that a slot's context holds now (the race's steering,
    // say) moves nothing in the pages until it is let go or turned the other way.
    void SuspendNavigation();

    int32_t DriverScoreView() const { return m_driverScoreView; }
    int32_t TimeLeaderboardView() const { return m_timeLeaderboardView; }

private:
    void UpdateDriverScorePage(const InputContext& context);
    void UpdateTimeLeaderboardPage(const InputContext& context);
    void ShowSelectedRowProfile();
    // The moves and ACCEPT of the pages other than the credits.
    void UpdateSelection(const InputContext& context);
    // One page back, or from the first page back to the race: true then.
    bool GoBack();
    void GoBackToTheRace();

    std::shared_ptr<UserInterfaceSystem> m_ui;
    PauseMenuServices m_services;
    int32_t m_driverScoreView = 0;
    int32_t m_timeLeaderboardView = 0;
};

// The PauseMenuInput that exists; null when none does.
PauseMenuInput* CurrentPauseMenuInput();
