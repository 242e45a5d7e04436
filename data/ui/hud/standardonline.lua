-- The HUD of an online standard race: the one-player items without the nitro gauge.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createStandardOnline()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "racePositionGroup")
    hudPositionDigits(page)
    hudGauges(page, true)
    hudRaceTime(page)
    hudLapItems(page)
    hudRaceItems(page)
end
