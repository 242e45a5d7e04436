-- The page "CREDITSPAGE8_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCreditsPage8.
function createCreditsPage8()
    UserInterfaceSystem.addPage("CREDITSPAGE8_PAGE", false, "DEFAULT")
end
