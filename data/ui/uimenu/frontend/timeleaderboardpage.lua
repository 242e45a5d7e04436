-- The page "TIMELEADERBOARD_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createTimeLeaderboardPage.
function createTimeLeaderboardPage()
    UserInterfaceSystem.addPage("TIMELEADERBOARD_PAGE", false, "DEFAULT")
end
