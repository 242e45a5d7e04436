-- The pause menu's how-to-play page "PAUSE_HOWTOPLAY_ELIMINATION_PAGE". The menus' script builds it
-- under the pause menu's prefix.
qxLuaDoFile("game/script/frontend/howtoplayeliminationpage.lua")

function createHowtoPlayPauseEliminationPage()
    createHowtoPlayEliminationPage()
end
