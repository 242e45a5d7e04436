-- The one-player HUD of an elimination race: the standard items with the position's red alert
-- and the timer to the next elimination, which takes the lap items' place once it runs.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createEliminationSingle()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "racePositionGroup")
    hudEliminationItems(page)
    hudPositionDigits(page)
    hudGauges(page)
    hudRaceTime(page)
    hudLapItems(page)
    hudRaceItems(page)
end
