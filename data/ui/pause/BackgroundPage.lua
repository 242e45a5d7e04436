-- The pause menu's backdrop, a panel behind every pause page, and the functions that
-- the pause menu calls every frame and around a step back.
function createBackgroundPage()
    UserInterfaceSystem.addPage("PAUSE_BACKGROUND_PAGE", true, "DEFAULT")
    UserInterfaceSystem.addUiSpriteItem("PAUSE_BACKGROUND_PAGE",
        UiSprite.createSprite("pauseBackdrop", UiSprite.createParams("hud_panel", 0.5, 0.5, 0), true))
end

function update()
end

function backPageClear()
end

function backPageClearFinished()
end
