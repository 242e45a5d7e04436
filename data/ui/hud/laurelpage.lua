-- The championship laurel page ("LAUREL_PAGE"): the laurel level reached in the championship.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function laurelNext()
    HudControlManager.changeToState("FrontendState")
end

function createLaurelPage()
    local page = "LAUREL_PAGE"
    UserInterfaceSystem.addPage(page, false, "LaurelButtonGroup")
    for i = 0, 2 do
        hudText(page, "laurel" .. i, "laurel " .. i, 0.5, 0.62, true)
    end
    UiAppearenceGroup.create("LaurelGroup", UiAppearenceGroup.getGroupType("NONE"), hudState)
    for i = 0, 2 do UiAppearenceGroup.addSpriteToGroup("laurel" .. i) end
    UserInterfaceSystem.addAppearenceGroup(page, UiAppearenceGroup.setIgnoreRepositioning(true))
    hudTextId(page, "congratulationTitle", "S_CONGRATULATIONS", 0.5, 0.88, false)
    hudTextId(page, "betterLuckTitle", "S_BETTER_LUCK", 0.5, 0.88, false)
    hudSprite(page, "betterLuckFlagSprite", "hud_icon", 0.3, 0.62, false)
    hudText(page, "laurelCurrentPlayer", "", 0.5, 0.8, true)
    hudText(page, "laurelCurrentPoints", "", 0.5, 0.5, true)
    hudButton(page, "laurelNext", "S_CONTINUE", 0.5, 0.2, "laurelNext")
    hudButtonGroup(page, "LaurelButtonGroup", {"laurelNext"})
end
