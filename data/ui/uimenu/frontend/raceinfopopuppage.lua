-- The page "RACEINFOPOPUP_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createRaceInfoPopupPage.
function createRaceInfoPopupPage()
    UserInterfaceSystem.addPage("RACEINFOPOPUP_PAGE", false, "DEFAULT")
end
