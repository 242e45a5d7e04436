-- The pause menu's page "PAUSE_LEADERBOARD" (the leaderboards menu), empty until the pause menu fills it.
function createLeaderboardsMenuPage()
    UserInterfaceSystem.addPage("PAUSE_LEADERBOARD", false, "DEFAULT")
end
