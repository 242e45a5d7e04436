-- The page "CREDITSPAGE5_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage5.
function createCreditsPage5()
    UserInterfaceSystem.addPage("CREDITSPAGE5_PAGE", false, "DEFAULT")
end
