-- The page "CLASSPOPUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createClassPopupPage.
function createClassPopupPage()
    UserInterfaceSystem.addPage("CLASSPOPUP_PAGE", false, "DEFAULT")
end
