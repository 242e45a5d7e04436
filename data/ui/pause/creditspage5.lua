-- The pause menu's page "PAUSE_CREDITS_PAGE_5" (page 5 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage5()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_5", false, "DEFAULT")
end
