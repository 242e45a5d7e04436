-- The start page: the backdrop and the prompt to press start. A start or accept press on
-- "START_PAGE" moves on to the menus.
UserInterfaceSystem.addPage("START_PAGE", false, "DEFAULT")
UserInterfaceSystem.addUiSpriteItem("START_PAGE",
    UiSprite.createSprite("startBackdrop", UiSprite.createParams("start_backdrop", 0.5, 0.5, 0), true))
UiSprite.createSprite("startPrompt", UiSprite.createParams("start_prompt", 0.5, 0.25, 0), true)
UiSprite.addSpriteStringId("S_PRESS_START", 0.5, 0.25, 0, "CENTER")
UserInterfaceSystem.addUiSpriteItem("START_PAGE", UiSprite.addSpriteFont("DejaVuSans", 28))
UserInterfaceSystem.changeToPage("START_PAGE")
