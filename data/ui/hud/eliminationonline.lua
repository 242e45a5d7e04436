-- The HUD of an online elimination race: the one-player elimination items without the nitro gauge,
-- and the score rows, which name each running car in the row of its position.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createEliminationOnline()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "racePositionGroup")
    hudEliminationItems(page)
    hudPositionDigits(page)
    hudGauges(page, true)
    hudRaceTime(page)
    hudLapItems(page)
    hudScoreRows(page)
    hudRaceItems(page)
end
