-- The page "HOWTOPLAYNITRO_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createHowtoPlayNitroPage.
function createHowtoPlayNitroPage()
    UserInterfaceSystem.addPage("HOWTOPLAYNITRO_PAGE", false, "DEFAULT")
end
