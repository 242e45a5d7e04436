-- The pause menu's first page: "Resume" goes back to the race; "Restart" and "Quit" ask first
-- (error popups 11 and 12, whose confirmation runs funcRestartRace or funcQuitToMenu here);
-- "Leaderboards" and "Options" open the pause menu's leaderboards and options menus.
function onResume()
    PauseController.backToGame()
end

function onRestart()
    PauseController.restartGameDialog()
end

function onQuit()
    PauseController.quitDialog()
end

function funcRestartRace()
    PauseController.restartGame()
end

function funcQuitToMenu()
    PauseController.quit()
end

function onPauseLeaderboards()
    UserInterfaceSystem.changeToPage("PAUSE_LEADERBOARD")
end

function onPauseOptions()
    UserInterfaceSystem.changeToPage("PAUSE_OPTIONS_PAGE")
end

function createMainMenuPage()
    local page = "PAUSE_MAIN_MENU_PAGE"
    UserInterfaceSystem.addPage(page, false, "pauseMenu")
    addButtonColumn(page, "pauseMenu", {
        {"pauseResumeButton", "S_RESUME", "onResume"},
        {"pauseRestartButton", "S_RESTART", "onRestart"},
        {"pauseQuitButton", "S_QUIT", "onQuit"},
        {"pauseLeaderboardsButton", "S_LEADERBOARDS", "onPauseLeaderboards"},
        {"pauseOptionsButton", "S_OPTIONS", "onPauseOptions"},
    }, false, 0.7)
    UserInterfaceSystem.changeToPage(page)
end
