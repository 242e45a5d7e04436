-- The page "CHAMPAIMODEPOPUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createChampAIModePopupPage.
function createChampAIModePopupPage()
    UserInterfaceSystem.addPage("CHAMPAIMODEPOPUP_PAGE", false, "DEFAULT")
end
