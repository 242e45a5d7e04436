-- The results board of a time trial in a longer playlist or online ("RESULTS_PAGE"): titles,
-- eight rows of player, car, best lap or gap and points with the player's place marks, and the
-- button "timeTrialResultsNext" back to the menus.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function timeTrialResultsNext()
    HudControlManager.nextRace()
    HudControlManager.changeToState("FrontendState")
end

function createTimeTrialResult()
    hudPlacesResultsBoard("timeTrial")
end
