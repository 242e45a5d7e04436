-- The pause menu's credits page "PAUSE_CREDITS_PAGE_6". The menus' script builds it under the pause
-- menu's prefix.
qxLuaDoFile("game/script/frontend/creditspage6.lua")

function createPauseCreditsPage6()
    createCreditsPage6()
end
