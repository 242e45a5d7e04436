-- The page "RACEMODEPOPUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createRaceModePopupPage.
function createRaceModePopupPage()
    UserInterfaceSystem.addPage("RACEMODEPOPUP_PAGE", false, "DEFAULT")
end
