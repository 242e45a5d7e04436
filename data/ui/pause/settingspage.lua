-- The pause menu's page "PAUSE_SETTINGS_PAGE" (the settings), empty until the pause menu fills it.
function createPauseSettingsPage()
    UserInterfaceSystem.addPage("PAUSE_SETTINGS_PAGE", false, "DEFAULT")
end
