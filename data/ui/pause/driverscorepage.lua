-- The pause menu's driver-score leaderboard "PAUSE_DRIVERSCORE_PAGE", reached from its leaderboards
-- menu. The menus' script builds it under the pause menu's prefix.
qxLuaDoFile("game/script/frontend/leaderboardpage.lua")

function createPauseDriverScorePage()
    createLeaderboardPage()
end
