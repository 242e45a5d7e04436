-- The trophy page at a championship's end: the first three and the player's title.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function champTrophyNext()
    HudControlManager.changeToState("FrontendState")
end

function createChampTrophyPage()
    local page = "CHAMP_TROPHY_PAGE"
    UserInterfaceSystem.addPage(page, false, "champTrophyButtons")
    for i = 0, 2 do
        hudText(page, "champPlayerFinalPos_" .. i, "", 0.5, 0.7 - 0.08 * i, true)
    end
    hudTextId(page, "congratulationTrophyTitle", "S_CONGRATULATIONS", 0.5, 0.88, false)
    hudTextId(page, "betterLuckTrophyTitle", "S_BETTER_LUCK", 0.5, 0.88, false)
    hudButton(page, "champTrophyNext", "S_CONTINUE", 0.5, 0.2, "champTrophyNext")
    hudButtonGroup(page, "champTrophyButtons", {"champTrophyNext"})
end
