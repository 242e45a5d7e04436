-- The pause menu's page "PAUSE_HOWTOPLAY_TIMETRIAL_PAGE" (how to play: time trial), empty until the pause menu fills it.
function createHowtoPlayPauseTimeTrialPage()
    UserInterfaceSystem.addPage("PAUSE_HOWTOPLAY_TIMETRIAL_PAGE", false, "DEFAULT")
end
