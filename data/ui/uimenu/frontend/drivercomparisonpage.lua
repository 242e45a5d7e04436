-- The page "DRIVERCOMPARISON_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createDriverComparisonPage.
function createDriverComparisonPage()
    UserInterfaceSystem.addPage("DRIVERCOMPARISON_PAGE", false, "DEFAULT")
end
