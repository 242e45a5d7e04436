-- The main menu: "Quick race" starts the one-lap race of the free-play set-up at once; "Quit"
-- asks whether to leave the game; "Free play" opens the free-play set-up; "Play" opens the play
-- menu.
function onQuickRace()
    startOneLapRace()
end

function onQuit()
    UserInterfaceSystem.exitFromGame()
end

function onFreePlay()
    UserInterfaceSystem.changeToPage("FREEPLAY_SETUP")
end

function onPlay()
    UserInterfaceSystem.changeToPage("PLAYMENU_PAGE")
end

function createMainMenuPage()
    UserInterfaceSystem.addPage("MAIN_MENU_PAGE", false, "mainMenu")
    local buttons = {
        {"quickRaceButton", "S_QUICK_RACE", "onQuickRace"},
        {"quitButton", "S_QUIT", "onQuit"},
        {"freePlayButton", "S_FREE_PLAY", "onFreePlay"},
        {"playButton", "S_PLAY", "onPlay"},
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
