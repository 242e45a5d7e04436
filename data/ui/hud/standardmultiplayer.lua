-- The split-screen HUD of a standard race: a corner per local player, the shared race-time limit
-- and the race's end.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createStandardMultiplayer()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "racePositionGroupP1")
    hudSplitPlayers(page)
    hudRaceTime(page)
    hudRaceItems(page)
end
