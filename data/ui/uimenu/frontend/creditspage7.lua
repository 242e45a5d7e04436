-- The page "CREDITSPAGE7_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage7.
function createCreditsPage7()
    UserInterfaceSystem.addPage("CREDITSPAGE7_PAGE", false, "DEFAULT")
end
