-- The pause menu's credits page "PAUSE_CREDITS_PAGE_7". The menus' script builds it under the pause
-- menu's prefix.
qxLuaDoFile("game/script/frontend/creditspage7.lua")

function createPauseCreditsPage7()
    createCreditsPage7()
end
