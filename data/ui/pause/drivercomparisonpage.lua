-- The pause menu's driver comparison "PAUSE_DRIVERCOMPARISON_PAGE", reached from its leaderboards
-- menu. The menus' script builds it under the pause menu's prefix.
qxLuaDoFile("game/script/frontend/drivercomparisonpage.lua")

function createPauseDriverComparisonPage()
    createDriverComparisonPage()
end
