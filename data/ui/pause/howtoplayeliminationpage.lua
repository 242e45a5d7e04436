-- The pause menu's page "PAUSE_HOWTOPLAY_ELIMINATION_PAGE" (how to play: elimination), empty until the pause menu fills it.
function createHowtoPlayPauseEliminationPage()
    UserInterfaceSystem.addPage("PAUSE_HOWTOPLAY_ELIMINATION_PAGE", false, "DEFAULT")
end
