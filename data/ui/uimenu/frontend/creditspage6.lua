-- The page "CREDITSPAGE6_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage6.
function createCreditsPage6()
    UserInterfaceSystem.addPage("CREDITSPAGE6_PAGE", false, "DEFAULT")
end
