-- The page "LEADERBOARD_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createLeaderboardPage.
function createLeaderboardPage()
    UserInterfaceSystem.addPage("LEADERBOARD_PAGE", false, "DEFAULT")
end
