-- The page "HOWTOPLAYBASICS_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createHowtoPlayBasicsPage.
function createHowtoPlayBasicsPage()
    UserInterfaceSystem.addPage("HOWTOPLAYBASICS_PAGE", false, "DEFAULT")
end
