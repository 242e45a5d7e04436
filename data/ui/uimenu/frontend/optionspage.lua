-- The page "OPTIONS_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createOptionsMenuPage.
function createOptionsMenuPage()
    UserInterfaceSystem.addPage("OPTIONS_PAGE", false, "DEFAULT")
end
