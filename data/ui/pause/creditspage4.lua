-- The pause menu's credits page "PAUSE_CREDITS_PAGE_4". The menus' script builds it under the pause
-- menu's prefix.
qxLuaDoFile("game/script/frontend/creditspage4.lua")

function createPauseCreditsPage4()
    createCreditsPage4()
end
