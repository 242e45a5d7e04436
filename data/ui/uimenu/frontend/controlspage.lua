-- The page "CONTROLS_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createControlsPage.
function createControlsPage()
    UserInterfaceSystem.addPage("CONTROLS_PAGE", false, "DEFAULT")
end
