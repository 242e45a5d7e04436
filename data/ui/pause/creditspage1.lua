-- The pause menu's page "PAUSE_CREDITS_PAGE_1" (page 1 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage1()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_1", false, "DEFAULT")
end
