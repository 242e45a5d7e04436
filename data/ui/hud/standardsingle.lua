-- The one-player HUD of a standard race: position and total digits, damage and nitro gauges,
-- race-time limit with its skull, lap timer, best and previous lap, lap counter, direction
-- arrows, wrong way, go icon, race over with its leaderboard-error items and the status lines.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createStandardSingle()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "racePositionGroup")
    hudPositionDigits(page)
    hudGauges(page)
    hudRaceTime(page)
    hudLapItems(page)
    hudRaceItems(page)
end
