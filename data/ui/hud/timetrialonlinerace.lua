-- The HUD of an online time trial: the damage gauge, the time limit and the lap items; no nitro
-- gauge, medal, rival or end-race items, which its panel never writes.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createTimeTrialOnlineRace()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "damageGroup")
    hudGauges(page, true)
    hudRaceTime(page)
    hudLapItems(page)
    hudRaceItems(page)
end
