-- The page "CREDITSPAGE9_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage9.
function createCreditsPage9()
    UserInterfaceSystem.addPage("CREDITSPAGE9_PAGE", false, "DEFAULT")
end
