-- The page "STAGESELECTOR_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createStageSelectorPage.
function createStageSelectorPage()
    UserInterfaceSystem.addPage("STAGESELECTOR_PAGE", false, "DEFAULT")
end
