-- The page "CREDITSPAGE3_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage3.
function createCreditsPage3()
    UserInterfaceSystem.addPage("CREDITSPAGE3_PAGE", false, "DEFAULT")
end
