-- The page "AIMODEPOPUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createAIModePopupPage.
function createAIModePopupPage()
    UserInterfaceSystem.addPage("AIMODEPOPUP_PAGE", false, "DEFAULT")
end
