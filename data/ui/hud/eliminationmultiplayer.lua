-- The split-screen HUD of an elimination race: a corner per local player with its red alert, the
-- shared elimination timer, race-time limit and race's end.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createEliminationMultiplayer()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "racePositionGroupP1")
    hudSplitPlayers(page)
    hudText(page, "eliminationTime", "", 0.5, 0.52, false)
    hudSprite(page, "eliminationIcon", "hud_icon", 0.46, 0.52, false)
    hudRaceTime(page)
    hudRaceItems(page)
end
