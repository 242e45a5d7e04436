-- The pause menu's page "PAUSE_TIME_LEADERBOARD_PAGE" (the time leaderboard), empty until the pause menu fills it.
function createPauseTimeLeaderboardPage()
    UserInterfaceSystem.addPage("PAUSE_TIME_LEADERBOARD_PAGE", false, "DEFAULT")
end
