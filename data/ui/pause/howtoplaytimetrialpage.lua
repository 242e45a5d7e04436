-- The pause menu's how-to-play page "PAUSE_HOWTOPLAY_TIMETRIAL_PAGE". The menus' script builds it
-- under the pause menu's prefix.
qxLuaDoFile("game/script/frontend/howtoplaytimetrialpage.lua")

function createHowtoPlayPauseTimeTrialPage()
    createHowtoPlayTimeTrialPage()
end
