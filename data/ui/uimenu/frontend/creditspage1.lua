-- The page "CREDITSPAGE1_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage1.
function createCreditsPage1()
    UserInterfaceSystem.addPage("CREDITSPAGE1_PAGE", false, "DEFAULT")
end
