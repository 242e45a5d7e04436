-- The results board of a time trial in a longer playlist or online ("RESULTS_PAGE"): titles,
-- eight rows of player, car, best lap or gap and points with the player's place marks, and the
-- button "timeTrialResultsNext" back to the menus.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function timeTrialResultsNext()
    HudControlManager.nextRace()
    HudControlManager.changeToState("FrontendState")
end

function createTimeTrialResult()
    local page = "RESULTS_PAGE"
    UserInterfaceSystem.addPage(page, false, "timeTrialResultsButtons")
    hudText(page, "resultTrackTitle", "", 0.3, 0.92, true)
    hudText(page, "resultModeTitle", "", 0.7, 0.92, true)
    hudBoardRows(page, {"resultPlayer", "resultModel", "resultTime", "resultPoints"}, 0.86)
    for place = 1, 8 do
        hudSprite(page, "timeTrialPlayerPosition" .. place, "hud_icon", 0.05, 0.86 - 0.06 * place, false)
        hudSprite(page, "timeTrialPlayerHighlight" .. place, "hud_panel", 0.5, 0.86 - 0.06 * place, false)
    end
    hudButton(page, "timeTrialResultsNext", "S_CONTINUE", 0.5, 0.2, "timeTrialResultsNext")
    hudButtonGroup(page, "timeTrialResultsButtons", {"timeTrialResultsNext"})
end
