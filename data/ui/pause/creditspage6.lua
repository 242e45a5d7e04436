-- The pause menu's page "PAUSE_CREDITS_PAGE_6" (page 6 of the credits), empty until the pause menu fills it.
function createPauseCreditsPage6()
    UserInterfaceSystem.addPage("PAUSE_CREDITS_PAGE_6", false, "DEFAULT")
end
