-- The pause menu's page "PAUSE_LEADERBOARDS_PAGE" (the leaderboards menu), empty until the pause menu fills it.
function createLeaderboardsMenuPage()
    UserInterfaceSystem.addPage("PAUSE_LEADERBOARDS_PAGE", false, "DEFAULT")
end
