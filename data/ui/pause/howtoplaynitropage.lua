-- The pause menu's page "PAUSE_HOWTOPLAY_NITRO_PAGE" (how to play: nitro), empty until the pause menu fills it.
function createHowtoPlayPauseNitroPage()
    UserInterfaceSystem.addPage("PAUSE_HOWTOPLAY_NITRO_PAGE", false, "DEFAULT")
end
