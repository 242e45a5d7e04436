-- The page "TRACKPOPUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createTrackPopupPage.
function createTrackPopupPage()
    UserInterfaceSystem.addPage("TRACKPOPUP_PAGE", false, "DEFAULT")
end
