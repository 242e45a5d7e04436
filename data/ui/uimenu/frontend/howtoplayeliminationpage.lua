-- The page "HOWTOPLAYELIMINATION_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createHowtoPlayEliminationPage.
function createHowtoPlayEliminationPage()
    UserInterfaceSystem.addPage("HOWTOPLAYELIMINATION_PAGE", false, "DEFAULT")
end
