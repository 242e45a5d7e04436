-- The pause menu's first script: the menus' common functions (the pause menu's "update" among them)
-- and the pages they share with the menus, in the pause menu's own state and textures under the
-- prefix "PAUSE_"; then the pause menu's backdrop, a panel behind every pause page.
qxLuaDoFile("game/script/commonfunctions.lua")
menuState = "PauseMenu"
menuButtonTexture = "hud_button"
menuRolloverTexture = "hud_rollover"
menuPagePrefix = "PAUSE_"

function createBackgroundPage()
    UserInterfaceSystem.addPage("PAUSE_BACKGROUND_PAGE", true, "DEFAULT")
    UserInterfaceSystem.addUiSpriteItem("PAUSE_BACKGROUND_PAGE",
        UiSprite.createSprite("pauseBackdrop", UiSprite.createParams("hud_panel", 0.5, 0.5, 0), true))
end

function backPageClear()
end

function backPageClearFinished()
end
