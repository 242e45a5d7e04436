-- The page "LAPPOPUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createLapPopupPage.
function createLapPopupPage()
    UserInterfaceSystem.addPage("LAPPOPUP_PAGE", false, "DEFAULT")
end
