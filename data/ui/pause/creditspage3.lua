-- The pause menu's page "PAUSE_CREDITS_PAGE_3" (page 3 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage3()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_3", false, "DEFAULT")
end
