-- The page "HOWTOPLAYTIMETRIAL_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createHowtoPlayTimeTrialPage.
function createHowtoPlayTimeTrialPage()
    UserInterfaceSystem.addPage("HOWTOPLAYTIMETRIAL_PAGE", false, "DEFAULT")
end
