#pragma once
// PauseMenuControlManager: the pause menu's pages, a step of GameState's pause runner. GameState's
// race set-up makes it when a race is entered; LoadPages, from the race loading runner, makes the
// pages' user interface with its input (PauseMenuInput) and the Lua state "PauseMenu" with the
// pause pages' classes, then runs the page scripts of "game/script/PauseMenu/" and their page
// builders. While the race is paused, Execute calls the scripts' "update", runs the input and
// updates the pages with the frame time. The Lua state closes with the manager. A script that
// fails or a builder that is missing leaves its page out. Main thread only.

#include "game/ui/state/task.h"

#include <memory>

class GameState;
class PageScripts;
class PauseMenuInput;
class UserInterfaceSystem;

class PauseMenuControlManager : public Task {
public:
    static constexpr const char* kScripts[] = {
        "game/script/PauseMenu/BackgroundPage.lua",         "game/script/PauseMenu/MainMenuPage.lua",
        "game/script/PauseMenu/leaderboards.lua",           "game/script/PauseMenu/optionspage.lua",
        "game/script/PauseMenu/controlspage.lua",           "game/script/PauseMenu/settingspage.lua",
        "game/script/PauseMenu/timeleaderboardpage.lua",    "game/script/PauseMenu/driverscorepage.lua",
        "game/script/PauseMenu/drivercomparisonpage.lua",   "game/script/PauseMenu/driverstatspage.lua",
        "game/script/PauseMenu/howtoplaybasicspage.lua",    "game/script/PauseMenu/howtoplaynitropage.lua",
        "game/script/PauseMenu/howtoplayeliminationpage.lua", "game/script/PauseMenu/howtoplaytimetrialpage.lua",
        "game/script/PauseMenu/creditspage1.lua",           "game/script/PauseMenu/creditspage2.lua",
        "game/script/PauseMenu/creditspage3.lua",           "game/script/PauseMenu/creditspage4.lua",
        "game/script/PauseMenu/creditspage5.lua",           "game/script/PauseMenu/creditspage6.lua",
        "game/script/PauseMenu/creditspage7.lua",           "game/script/PauseMenu/creditspage8.lua",
        "game/script/PauseMenu/creditspage9.lua",
    };
    static constexpr const char* kPageBuilders[] = {
        "createBackgroundPage",          "createMainMenuPage",
        "createLeaderboardsMenuPage",    "createPauseOptionsMenuPage",
        "createPauseControlsPage",       "createPauseSettingsPage",
        "createPauseTimeLeaderboardPage", "createPauseDriverStatsPage",
        "createPauseDriverScorePage",    "createPauseDriverComparisonPage",
        "createHowtoPlayPauseBasicsPage", "createHowtoPlayPauseNitroPage",
        "createHowtoPlayPauseEliminationPage", "createHowtoPlayPauseTimeTrialPage",
        "createPauseCreditsPage1",       "createPauseCreditsPage2",
        "createPauseCreditsPage3",       "createPauseCreditsPage4",
        "createPauseCreditsPage5",       "createPauseCreditsPage6",
        "createPauseCreditsPage7",       "createPauseCreditsPage8",
        "createPauseCreditsPage9",
    };

    explicit PauseMenuControlManager(GameState& state);
    ~PauseMenuControlManager() override;
    PauseMenuControlManager(const PauseMenuControlManager&) = delete;
    PauseMenuControlManager& operator=(const PauseMenuControlManager&) = delete;

    // Builds the pages anew (the earlier ones and their Lua state go first).
    void LoadPages();
    uint32_t Execute() override;

    // Null before LoadPages.
    UserInterfaceSystem* Ui() const;
    PauseMenuInput* Input() const { return m_input.get(); }

private:
    GameState& m_state;
    std::unique_ptr<PageScripts> m_pages;
    std::unique_ptr<PauseMenuInput> m_input;
};

// Once, while the race loads: GameState's pause menu loads its pages.
class LoadPausePagesStep : public Task {
public:
    explicit LoadPausePagesStep(GameState& state) : m_state(state) {}
    uint32_t Execute() override;

private:
    GameState& m_state;
};
