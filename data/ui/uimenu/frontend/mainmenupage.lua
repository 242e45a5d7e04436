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
    openFreePlaySetup()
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
    addButtonColumn("MAIN_MENU_PAGE", "mainMenu", buttons, true)

    UiSprite.createSprite("menuTicker", UiSprite.createParams("menu_ticker", 0.5, 0.03, 0), true)
    UiSprite.addTickerShader(true)
    UserInterfaceSystem.addUiSpriteItem("MAIN_MENU_PAGE", UiSprite.setSpriteScale(1, 1, 1))
end
