-- The HUD of a single time-trial run: damage and nitro gauges, the time limit, the lap items, the
-- gold, silver and bronze times with their icons, the rivals' times that take their place once
-- the leaderboards answer, and the end-race sign that pulses once a lap is within bronze.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createTimeTrialSingle()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "damageGroup")
    hudGauges(page)
    hudRaceTime(page)
    hudLapItems(page)
    hudTimeTrialItems(page)
    hudRaceItems(page)
end
