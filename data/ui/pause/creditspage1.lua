-- The pause menu's first credits page "PAUSE_CREDITS_PAGE_1" and the roll's page flow, which the
-- game drives through showPauseCredits during a race (the menus' script builds both under the pause
-- menu's prefix).
qxLuaDoFile("game/script/frontend/creditspage1.lua")

function showPauseCredits(n)
    showCredits(n)
end

function createPauseCreditsPage1()
    createCreditsPage1()
end
