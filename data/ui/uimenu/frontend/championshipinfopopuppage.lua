-- The page "CHAMPIONSHIPINFOPOPUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createChampionshipInfoPopupPage.
function createChampionshipInfoPopupPage()
    UserInterfaceSystem.addPage("CHAMPIONSHIPINFOPOPUP_PAGE", false, "DEFAULT")
end
