-- The HUD of a time trial in a playlist of several races: as the single run's, the damage and
-- nitro gauges, the time limit, the lap items and the medal, rival and end-race items.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createTimeTrialOnline()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "damageGroup")
    hudGauges(page)
    hudRaceTime(page)
    hudLapItems(page)
    hudTimeTrialItems(page)
    hudRaceItems(page)
end
