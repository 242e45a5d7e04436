-- The pause menu's page "PAUSE_CREDITS_PAGE_8" (page 8 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage8()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_8", false, "DEFAULT")
end
