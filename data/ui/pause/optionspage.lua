-- The pause menu's options menu "PAUSE_OPTIONS_PAGE", reached from its main page: the controls, the
-- settings, how to play and the credits.
function onPauseControls()
    UserInterfaceSystem.changeToPage("PAUSE_CONTROLS_PAGE")
end

function onPauseSettings()
    UserInterfaceSystem.changeToPage("PAUSE_SETTINGS_PAGE")
end

function onPauseHowToPlay()
    UserInterfaceSystem.changeToPage("PAUSE_HOWTOPLAY_BASICS_PAGE")
end

function onPauseCredits()
    UserInterfaceSystem.startCredits()
end

function createPauseOptionsMenuPage()
    addMenuPage("PAUSE_OPTIONS_PAGE", "S_OPTIONS", {
        {"pauseControlsButton", "S_CONTROLS", "onPauseControls"},
        {"pauseSettingsButton", "S_SETTINGS", "onPauseSettings"},
        {"pauseHowToPlayButton", "S_HOW_TO_PLAY", "onPauseHowToPlay"},
        {"pauseCreditsButton", "S_CREDITS", "onPauseCredits"},
    })
end
