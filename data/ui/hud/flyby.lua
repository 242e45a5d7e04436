-- The fly-by page: the track's name while the camera flies along it. A hot-spot race loads no mode
-- script, so its HUD page is built here: the damage gauge, the spot's countdown, the score, the
-- spot count and the eight score rows, with the race's end and the status lines.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createFlyByPage()
    local page = "FLY_BY_PAGE"
    UserInterfaceSystem.addPage(page, false, "")
    hudText(page, "flyByTitle", selectedTrack, 0.5, 0.9, true)
    if Playlist.getRaceMode(Playlist.getCurrentPlaylistIndex()) == "S_HOTSPOT" then
        createHotSpotHud()
    end
end

function createHotSpotHud()
    local page = "HUD_PAGE"
    UserInterfaceSystem.addPage(page, false, "damageGroup")
    hudGauges(page, true)
    hudText(page, "hotSpotCountdown", "", 0.5, 0.9, true)
    hudText(page, "hotSpotRedAlertCountdown", "", 0.5, 0.9, false)
    hudText(page, "hotSpotScore", "", 0.15, 0.9, true)
    hudText(page, "hotSpotCount", "", 0.85, 0.9, true)
    hudText(page, "hotSpotRedAlertCount", "", 0.85, 0.9, false)
    hudScoreRows(page)
    hudRaceItems(page)
end

function initialiseFlyBy()
    UserInterfaceSystem.changeToPage("FLY_BY_PAGE")
end
