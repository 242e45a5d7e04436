-- The page "RESOLUTION_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createResolutionPage.
function createResolutionPage()
    UserInterfaceSystem.addPage("RESOLUTION_PAGE", false, "DEFAULT")
end
