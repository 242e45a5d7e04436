-- The pause menu's page "PAUSE_DRIVERSTATS_PAGE" (the driver statistics), empty until the pause menu fills it.
function createPauseDriverStatsPage()
    UserInterfaceSystem.addPage("PAUSE_DRIVERSTATS_PAGE", false, "DEFAULT")
end
