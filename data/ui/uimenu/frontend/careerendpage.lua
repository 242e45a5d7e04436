-- The page "CAREEREND_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createCareerEndPage.
function createCareerEndPage()
    UserInterfaceSystem.addPage("CAREEREND_PAGE", false, "DEFAULT")
end
