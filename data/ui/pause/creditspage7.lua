-- The pause menu's page "PAUSE_CREDITS_PAGE_7" (page 7 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage7()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_7", false, "DEFAULT")
end
