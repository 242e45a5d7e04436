-- The page "DRIVER_STATS_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createDriverStatsPage.
function createDriverStatsPage()
    UserInterfaceSystem.addPage("DRIVER_STATS_PAGE", false, "DEFAULT")
end
