-- The page "PLAYMENU_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createPlayMenuPage.
function createPlayMenuPage()
    UserInterfaceSystem.addPage("PLAYMENU_PAGE", false, "DEFAULT")
end
