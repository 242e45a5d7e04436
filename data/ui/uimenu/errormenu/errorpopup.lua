-- The error popup: a panel with the message "ErrorPopupMessage", the buttons "button1" and
-- "button2" and the wait "spinner". The popup's host sets the message, the buttons' labels and
-- which of them show; accept and back of the lead controller, or a press of a button, answer
-- through the ErrorController.
function button1Function()
    ErrorController.button1()
end

function button2Function()
    ErrorController.button2()
end

function update()
end

function createErrorPopup()
    UserInterfaceSystem.addPage("ERROR_POPUP_PAGE", false, "errorButtons")
    UserInterfaceSystem.addUiSpriteItem("ERROR_POPUP_PAGE",
        UiSprite.createSprite("errorPanel", UiSprite.createParams("error_panel", 0.5, 0.5, 0), true))
    UiSprite.createSprite("ErrorPopupMessage", UiSprite.createParams("", 0.5, 0.58, 0), true)
    UiSprite.addSpriteStringId("S_ERROR_WAIT", 0.5, 0.58, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("ERROR_POPUP_PAGE", UiSprite.addSpriteFont("DejaVuSans", 20))
    for i = 1, 2 do
        local x = 0.4 + 0.2 * (i - 1)
        UiSprite.createButton("button" .. i, UiSprite.createParams("error_button", x, 0.42, 0), true, "ErrorMenu")
        UiSprite.addButtonStringId("S_OK", x, 0.42, 0, "CENTER")
        UiSprite.addButtonFont("DejaVuSans", 20)
        UserInterfaceSystem.addUiSpriteButton("ERROR_POPUP_PAGE", UiSprite.addFunctionToButton("button" .. i .. "Function", ""))
    end
    UserInterfaceSystem.addUiSpriteItem("ERROR_POPUP_PAGE",
        UiSprite.createSprite("spinner", UiSprite.createParams("error_spinner", 0.5, 0.32, 0), false))
    UiHighlightGroup.create("errorButtons", UiHighlightGroup.getGroupType("HORIZONTAL"), "ErrorMenu")
    UiHighlightGroup.addButtonToGroup("button1")
    UiHighlightGroup.addButtonToGroup("button2")
    UserInterfaceSystem.addUiHighlightGroup("ERROR_POPUP_PAGE", UiHighlightGroup.initialise())
    UserInterfaceSystem.changeToPage("ERROR_POPUP_PAGE")
end
