-- The pause menu's page "PAUSE_CREDITS_PAGE_2" (page 2 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage2()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_2", false, "DEFAULT")
end
