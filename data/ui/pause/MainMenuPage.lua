-- The pause menu's first page: "Resume" goes back to the race; "Restart" and "Quit" ask first
-- (error popups 11 and 12, whose confirmation runs funcRestartRace or funcQuitToMenu here).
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

function createMainMenuPage()
    local page = "PAUSE_MAIN_MENU_PAGE"
    UserInterfaceSystem.addPage(page, false, "pauseMenu")
    local buttons = {
        {"pauseResumeButton", "S_RESUME", "onResume"},
        {"pauseRestartButton", "S_RESTART", "onRestart"},
        {"pauseQuitButton", "S_QUIT", "onQuit"},
    }
    for i, button in ipairs(buttons) do
        local y = 0.6 - 0.12 * (i - 1)
        UiSprite.createButton(button[1], UiSprite.createParams("hud_button", 0.5, y, 0), true, "PauseMenu")
        UiSprite.addRollOver("hud_rollover", 0.5, y, 0, false)
        UiSprite.addButtonStringId(button[2], 0.5, y, 0, "CENTER")
        UiSprite.addButtonFont("DejaVuSans", 20)
        UserInterfaceSystem.addUiSpriteButton(page, UiSprite.addFunctionToButton(button[3], ""))
    end
    UiHighlightGroup.create("pauseMenu", UiHighlightGroup.getGroupType("VERTICAL"), "PauseMenu")
    for _, button in ipairs(buttons) do UiHighlightGroup.addButtonToGroup(button[1]) end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
    UserInterfaceSystem.changeToPage(page)
end
