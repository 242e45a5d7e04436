-- The pause menu's first how-to-play page "PAUSE_HOWTOPLAY_BASICS_PAGE", reached from its options
-- menu. The menus' script builds it under the pause menu's prefix.
qxLuaDoFile("game/script/frontend/howtoplaybasicspage.lua")

function createHowtoPlayPauseBasicsPage()
    createHowtoPlayBasicsPage()
end
