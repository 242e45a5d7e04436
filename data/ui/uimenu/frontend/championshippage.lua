-- The page "CHAMPIONSHIP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createChampionshipSelectionPage.
function createChampionshipSelectionPage()
    UserInterfaceSystem.addPage("CHAMPIONSHIP_PAGE", false, "DEFAULT")
end
