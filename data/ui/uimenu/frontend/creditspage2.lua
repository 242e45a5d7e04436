-- The page "CREDITSPAGE2_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage2.
function createCreditsPage2()
    UserInterfaceSystem.addPage("CREDITSPAGE2_PAGE", false, "DEFAULT")
end
