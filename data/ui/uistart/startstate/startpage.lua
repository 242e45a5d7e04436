-- The start page, shown from the start: the backdrop and the prompt to press start, held in the
-- page's one group "Start". A start or accept press on "START_PAGE" begins the profile sign-in.
function createStartPage()
    UserInterfaceSystem.addPage("START_PAGE", true, "Start")
    UserInterfaceSystem.addUiSpriteItem("START_PAGE",
        UiSprite.createSprite("startBackdrop", UiSprite.createParams("start_backdrop", 0.5, 0.5, 0), true))
    UiSprite.createSprite("startPrompt", UiSprite.createParams("start_prompt", 0.5, 0.25, 0), true)
    UiSprite.addSpriteStringId("S_PRESS_START", 0.5, 0.25, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("START_PAGE", UiSprite.addSpriteFont("DejaVuSans", 28))
    UiGroup.create("Start", UiGroup.getGroupType("VERTICAL"), "StartState")
    UserInterfaceSystem.addGroup("START_PAGE", UiGroup.addToGroup("startPrompt"))
end
