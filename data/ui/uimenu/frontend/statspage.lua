-- The statistics menu "STATS_PAGE", reached from the main menu's "Statistics": the driver-score
-- leaderboard, the time-trial leaderboards, the player's own driving record and the comparison
-- of the player with a driver of the driver-score board (the openers are in their pages'
-- scripts, which the pause menu's leaderboards menu shares).
function createStatsMenuPage()
    addMenuPage("STATS_PAGE", "S_STATISTICS", {
        {"driverScoreButton", "S_DRIVER_SCORE", "openDriverScorePage"},
        {"timeLeaderboardButton", "S_TIME_LEADERBOARD", "openTimeLeaderboardPage"},
        {"driverStatsButton", "S_DRIVER_STATS", "openDriverStatsPage"},
        {"driverComparisonButton", "S_DRIVER_COMPARISON", "openDriverComparisonPage"},
    })
end
