-- The pause menu's page "PAUSE_DRIVERCOMPARISON_PAGE" (the driver comparison), empty until the pause menu fills it.
function createPauseDriverComparisonPage()
    UserInterfaceSystem.addPage("PAUSE_DRIVERCOMPARISON_PAGE", false, "DEFAULT")
end
