-- The pause menu's page "PAUSE_DRIVER_STATS_PAGE" (the driver statistics), empty until the pause menu fills it.
function createPauseDriverStatsPage()
    UserInterfaceSystem.addPage("PAUSE_DRIVER_STATS_PAGE", false, "DEFAULT")
end
