-- The pause menu's credits page "PAUSE_CREDITS_PAGE_5". The menus' script builds it under the pause
-- menu's prefix.
qxLuaDoFile("game/script/frontend/creditspage5.lua")

function createPauseCreditsPage5()
    createCreditsPage5()
end
