-- The fly-by page: the track's name while the camera flies along it; the hot-spot items live here
-- too, since a hot-spot race loads no mode script.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createFlyByPage()
    local page = "FLY_BY_PAGE"
    UserInterfaceSystem.addPage(page, false, "")
    hudText(page, "flyByTitle", selectedTrack, 0.5, 0.9, true)
    hudText(page, "hotSpotCountdown", "", 0.5, 0.9, false)
    hudText(page, "hotSpotRedAlertCountdown", "", 0.5, 0.9, false)
    hudText(page, "hotSpotScore", "", 0.15, 0.9, false)
    hudText(page, "hotSpotCount", "", 0.85, 0.9, false)
    hudText(page, "hotSpotRedAlertCount", "", 0.85, 0.9, false)
    for row = 1, 8 do
        hudText(page, "pos_box" .. row, "", 0.1, 0.8 - 0.05 * row, false)
        hudText(page, "pos_sml" .. row, "", 0.04, 0.8 - 0.05 * row, false)
    end
end

function initialiseFlyBy()
    UserInterfaceSystem.changeToPage("FLY_BY_PAGE")
end
