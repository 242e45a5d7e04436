-- The pause menu's driving record "PAUSE_DRIVER_STATS_PAGE", reached from its leaderboards menu.
-- The menus' script builds it under the pause menu's prefix.
qxLuaDoFile("game/script/frontend/driverstatspage.lua")

function createPauseDriverStatsPage()
    createDriverStatsPage()
end
