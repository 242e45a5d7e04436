-- The pause menu's time-trial leaderboards "PAUSE_TIME_LEADERBOARD_PAGE", reached from its
-- leaderboards menu. The menus' script builds it under the pause menu's prefix.
qxLuaDoFile("game/script/frontend/timeleaderboardpage.lua")

function createPauseTimeLeaderboardPage()
    createTimeLeaderboardPage()
end
