-- The pause menu's page "PAUSE_CREDITS_PAGE_9" (page 9 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage9()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_9", false, "DEFAULT")
end
