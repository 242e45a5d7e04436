-- The page "CREDITSPAGE4_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage4.
function createCreditsPage4()
    UserInterfaceSystem.addPage("CREDITSPAGE4_PAGE", false, "DEFAULT")
end
