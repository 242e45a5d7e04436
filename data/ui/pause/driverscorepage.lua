-- The pause menu's page "PAUSE_DRIVERSCORE_PAGE" (the driver-score leaderboard), empty until the pause menu fills it.
function createPauseDriverScorePage()
    UserInterfaceSystem.addPage("PAUSE_DRIVERSCORE_PAGE", false, "DEFAULT")
end
