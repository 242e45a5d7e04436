-- The lobby's page "CAR_SELECT_POPUP_PAGE"; the lobby's runner calls createCarSelectPopupPage.
function createCarSelectPopupPage()
    UserInterfaceSystem.addPage("CAR_SELECT_POPUP_PAGE", false, "DEFAULT")
end
