-- The page "CLASS_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createClassSelectionPage.
function createClassSelectionPage()
    UserInterfaceSystem.addPage("CLASS_PAGE", false, "DEFAULT")
end
