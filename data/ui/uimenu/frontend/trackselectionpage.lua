-- The page "TRACKSELECTION_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createTrackSelectionPage.
function createTrackSelectionPage()
    UserInterfaceSystem.addPage("TRACKSELECTION_PAGE", false, "DEFAULT")
end
