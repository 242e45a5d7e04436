-- The pause menu's credits page "PAUSE_CREDITS_PAGE_2". The menus' script builds it under the pause
-- menu's prefix.
qxLuaDoFile("game/script/frontend/creditspage2.lua")

function createPauseCreditsPage2()
    createCreditsPage2()
end
