-- The pause menu's controls page "PAUSE_CONTROLS_PAGE", reached from its options menu. The menus'
-- script builds it under the pause menu's prefix.
qxLuaDoFile("game/script/frontend/controlspage.lua")

function createPauseControlsPage()
    createControlsPage()
end
