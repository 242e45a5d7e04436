-- The pause menu's page "PAUSE_CREDITS_PAGE_4" (page 4 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage4()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_4", false, "DEFAULT")
end
