-- The page "DRIVERSTATS_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createDriverStatsPage.
function createDriverStatsPage()
    UserInterfaceSystem.addPage("DRIVERSTATS_PAGE", false, "DEFAULT")
end
