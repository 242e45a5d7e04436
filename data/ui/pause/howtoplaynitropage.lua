-- The pause menu's how-to-play page "PAUSE_HOWTOPLAY_NITRO_PAGE". The menus' script builds it under
-- the pause menu's prefix.
qxLuaDoFile("game/script/frontend/howtoplaynitropage.lua")

function createHowtoPlayPauseNitroPage()
    createHowtoPlayNitroPage()
end
