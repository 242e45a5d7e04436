-- The pause menu's credits page "PAUSE_CREDITS_PAGE_9". The menus' script builds it under the pause
-- menu's prefix.
qxLuaDoFile("game/script/frontend/creditspage9.lua")

function createPauseCreditsPage9()
    createCreditsPage9()
end
