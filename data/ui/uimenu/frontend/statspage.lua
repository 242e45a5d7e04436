-- The page "STATS_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createStatsMenuPage.
function createStatsMenuPage()
    UserInterfaceSystem.addPage("STATS_PAGE", false, "DEFAULT")
end
