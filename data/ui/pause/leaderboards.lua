-- The pause menu's leaderboards menu "PAUSE_LEADERBOARD", reached from its main page: the driver-
-- score and time-trial leaderboards, the player's driving record and the driver comparison, the
-- pages the pause menu shares with the menus' statistics menu.
function createLeaderboardsMenuPage()
    addMenuPage("PAUSE_LEADERBOARD", "S_LEADERBOARDS", {
        {"driverScoreButton", "S_DRIVER_SCORE", "openDriverScorePage"},
        {"timeLeaderboardButton", "S_TIME_LEADERBOARD", "openTimeLeaderboardPage"},
        {"driverStatsButton", "S_DRIVER_STATS", "openDriverStatsPage"},
        {"driverComparisonButton", "S_DRIVER_COMPARISON", "openDriverComparisonPage"},
    })
end
