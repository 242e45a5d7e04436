-- The page "CARSELECTION_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCarSelectionPage.
function createCarSelectionPage()
    UserInterfaceSystem.addPage("CARSELECTION_PAGE", false, "DEFAULT")
end
