-- The autosave warning: shown once the profile is signed in, it tells the player that the game
-- saves by itself; an accept press moves on to the menus.
function createAutosaveWarningPopup()
    UserInterfaceSystem.addPage("AUTOSAVE_WARNING_PAGE", false, "AutosaveWarning")
    UiSprite.createSprite("autosaveWarning", UiSprite.createParams("start_prompt", 0.5, 0.5, 0), true)
    UiSprite.addSpriteStringId("S_AUTOSAVE_WARNING", 0.5, 0.5, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("AUTOSAVE_WARNING_PAGE", UiSprite.addSpriteFont("DejaVuSans", 20))
    UiGroup.create("AutosaveWarning", UiGroup.getGroupType("VERTICAL"), "StartState")
    UserInterfaceSystem.addGroup("AUTOSAVE_WARNING_PAGE", UiGroup.addToGroup("autosaveWarning"))
end
