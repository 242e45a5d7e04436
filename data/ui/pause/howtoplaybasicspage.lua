-- The pause menu's page "PAUSE_HOWTOPLAY_BASICS_PAGE" (how to play: the basics), empty until the pause menu fills it.
function createHowtoPlayPauseBasicsPage()
    UserInterfaceSystem.addPage("PAUSE_HOWTOPLAY_BASICS_PAGE", false, "DEFAULT")
end
