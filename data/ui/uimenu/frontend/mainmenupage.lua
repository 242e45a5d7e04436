-- The main menu: "Quick race" sets up one single-player standard race of the first car class on
-- track01, of one lap within 90 seconds, gives the player the class's first car and starts it;
-- "Quit" asks whether to leave the game.
function onQuickRace()
    Playlist.setGameType("SINGLE")
    Playlist.createSingleRace()
    Playlist.setTrackName(0, "track01", 0)
    Playlist.setMaxLaps(0, 1)
    Playlist.setTimeLimit(0, 90)
    PlayerSettings.initialise()
    UiControlManager.changeToState("GameState")
end

function onQuit()
    UserInterfaceSystem.exitFromGame()
end

function createMainMenuPage()
    UserInterfaceSystem.addPage("MAIN_MENU_PAGE", false, "mainMenu")
    local buttons = {
        {"quickRaceButton", "S_QUICK_RACE", "onQuickRace"},
        {"quitButton", "S_QUIT", "onQuit"},
    }
    for i, button in ipairs(buttons) do
        local y = 0.55 - 0.12 * (i - 1)
        UiSprite.createButton(button[1], UiSprite.createParams("menu_button", 0.5, y, 0), true, "Frontend")
        UiSprite.addRollOver("menu_rollover", 0.5, y, 0, false)
        UiSprite.addButtonStringId(button[2], 0.5, y, 0, "CENTER")
        UiSprite.addButtonFont("DejaVuSans", 20)
        UiSprite.addButtonTickerStringId(button[2] .. "_TIP", 0, 0, 0, "LEFT")
        UserInterfaceSystem.addUiSpriteButton("MAIN_MENU_PAGE", UiSprite.addFunctionToButton(button[3], ""))
    end
    UiHighlightGroup.create("mainMenu", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    for _, button in ipairs(buttons) do UiHighlightGroup.addButtonToGroup(button[1]) end
    UserInterfaceSystem.addUiHighlightGroup("MAIN_MENU_PAGE", UiHighlightGroup.initialise())

    UiSprite.createSprite("menuTicker", UiSprite.createParams("menu_ticker", 0.5, 0.03, 0), true)
    UiSprite.addTickerShader(true)
    UserInterfaceSystem.addUiSpriteItem("MAIN_MENU_PAGE", UiSprite.setSpriteScale(1, 1, 1))
end
