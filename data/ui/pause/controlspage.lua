-- The pause menu's page "PAUSE_CONTROLS_PAGE" (the controls), empty until the pause menu fills it.
function createPauseControlsPage()
    UserInterfaceSystem.addPage("PAUSE_CONTROLS_PAGE", false, "DEFAULT")
end
