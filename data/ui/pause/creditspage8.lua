-- The pause menu's credits page "PAUSE_CREDITS_PAGE_8". The menus' script builds it under the pause
-- menu's prefix.
qxLuaDoFile("game/script/frontend/creditspage8.lua")

function createPauseCreditsPage8()
    createCreditsPage8()
end
