-- The pause menu's page "PAUSE_OPTIONS_PAGE" (the options menu), empty until the pause menu fills it.
function createPauseOptionsMenuPage()
    UserInterfaceSystem.addPage("PAUSE_OPTIONS_PAGE", false, "DEFAULT")
end
