-- The race-outro page of split-screen and online races: the race is over.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createRaceOutroPage()
    local page = "RACE_OUTRO_PAGE"
    UserInterfaceSystem.addPage(page, false, "")
    hudTextId(page, "raceOutroTitle", "S_RACE_OVER", 0.5, 0.6, true)
end
