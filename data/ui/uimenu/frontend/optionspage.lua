-- The options menu "OPTIONS_PAGE", reached from the main menu's "Options": the sound, controls
-- and display pages, the gamma, the screen brightness and ratio and the race camera (A steps
-- each), how to play and the credits.
function onAudio()
    UserInterfaceSystem.changeToPage("AUDIO_PAGE")
end

function onControls()
    changeToMenuPage("CONTROLS_PAGE")
end

function onDisplay()
    showDisplayModes()
    UserInterfaceSystem.changeToPage("RESOLUTION_PAGE")
end

function onHowToPlay()
    changeToMenuPage("HOWTOPLAY_BASICS_PAGE")
end

function onCredits()
    UserInterfaceSystem.startCredits()
end

function createOptionsMenuPage()
    local page = "OPTIONS_PAGE"
    addTitledPage(page, "S_OPTIONS")
    addSettingColumn(page, {
        {"audioButton", "S_AUDIO", "onAudio"},
        {"controlsButton", "S_CONTROLS", "onControls"},
        {"displayButton", "S_DISPLAY", "onDisplay"},
        settingButton(gammaRow("optionsGamma")),
        settingButton(brightnessRow("optionsBrightness")),
        settingButton(screenRatioRow("optionsScreenRatio")),
        settingButton(cameraFollowRow("optionsCameraFollow")),
        {"howToPlayButton", "S_HOW_TO_PLAY", "onHowToPlay"},
        {"creditsButton", "S_CREDITS", "onCredits"},
    }, 0.78, 0.075)
end
