-- The pause menu's first page: "Resume" goes back to the race; "Restart" and "Quit" ask first
-- (error popups 11 and 12, whose confirmation runs funcRestartRace or funcQuitToMenu here);
-- "Leaderboards" and "Options" open the pause menu's leaderboards and options menus. An online race
-- offers no "Restart": the other machines race on and would not follow.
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
    local buttons = {{"pauseResumeButton", "S_RESUME", "onResume"}}
    if Playlist.getGameType() ~= "ONLINE" then
        table.insert(buttons, {"pauseRestartButton", "S_RESTART", "onRestart"})
    end
    table.insert(buttons, {"pauseQuitButton", "S_QUIT", "onQuit"})
    table.insert(buttons, {"pauseLeaderboardsButton", "S_LEADERBOARDS", "onPauseLeaderboards"})
    table.insert(buttons, {"pauseOptionsButton", "S_OPTIONS", "onPauseOptions"})
    addButtonColumn(page, "pauseMenu", buttons, false, 0.7)
    UserInterfaceSystem.changeToPage(page)
end
