-- The page "FREEPLAYSETUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createFreePlaySetupPage.
function createFreePlaySetupPage()
    UserInterfaceSystem.addPage("FREEPLAYSETUP_PAGE", false, "DEFAULT")
end
