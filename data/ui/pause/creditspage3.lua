-- The pause menu's credits page "PAUSE_CREDITS_PAGE_3". The menus' script builds it under the pause
-- menu's prefix.
qxLuaDoFile("game/script/frontend/creditspage3.lua")

function createPauseCreditsPage3()
    createCreditsPage3()
end
