-- The page right after a race ("END_RACE_LAUREL_PAGE"): the player's laurel of six (three per
-- laurel set) or the place reached, the session best and local record; continue shows the
-- results board.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function endRaceLaurelNext()
    UserInterfaceSystem.changeToPage("RESULTS_PAGE")
end

function createEndRaceLaurelPage()
    local page = "END_RACE_LAUREL_PAGE"
    UserInterfaceSystem.addPage(page, false, "EndRaceLaurelButtonGroup")
    for i = 0, 5 do
        hudText(page, "endRaceLaurel" .. i, "laurel " .. i, 0.5, 0.62, true)
    end
    UiAppearenceGroup.create("EndRaceLaurelGroup", UiAppearenceGroup.getGroupType("NONE"), hudState)
    for i = 0, 5 do UiAppearenceGroup.addSpriteToGroup("endRaceLaurel" .. i) end
    UserInterfaceSystem.addAppearenceGroup(page, UiAppearenceGroup.setIgnoreRepositioning(true))
    hudTextId(page, "congratulationTitle", "S_CONGRATULATIONS", 0.5, 0.88, false)
    hudTextId(page, "betterLuckTitle", "S_BETTER_LUCK", 0.5, 0.88, false)
    hudSprite(page, "betterLuckFlagSprite", "hud_icon", 0.3, 0.62, false)
    for place = 1, 8 do
        hudText(page, "nxttime_" .. place .. "sprite", tostring(place), 0.5, 0.62, false)
    end
    hudText(page, "endRaceLaurelCurrentPlayer", "", 0.5, 0.8, true)
    hudText(page, "endRaceLaurelCurrentPoints", "", 0.5, 0.5, true)
    hudText(page, "sessionBest", "", 0.35, 0.4, true)
    hudText(page, "localRecord", "", 0.65, 0.4, true)
    hudButton(page, "endRaceLaurelNext", "S_CONTINUE", 0.5, 0.2, "endRaceLaurelNext")
    hudButtonGroup(page, "EndRaceLaurelButtonGroup", {"endRaceLaurelNext"})
end
