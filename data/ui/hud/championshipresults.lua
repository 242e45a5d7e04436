-- The championship standings after a race of a longer playlist ("CHAMPIONSHIP_RESULTS_PAGE").
-- "champResultsNext" runs the next race; after the playlist's last race it opens the trophy page.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function champResultsNext()
    HudControlManager.nextRace()
    if Playlist.getPlaylistFinished() then
        UserInterfaceSystem.changeToPage("CHAMP_TROPHY_PAGE")
    end
end

function createChampionshipResult()
    local page = "CHAMPIONSHIP_RESULTS_PAGE"
    UserInterfaceSystem.addPage(page, false, "champResultsButtons")
    hudText(page, "championshipTitle", "", 0.3, 0.92, true)
    hudText(page, "raceNumTitle", "", 0.7, 0.92, true)
    hudBoardRows(page, {"champResultPlayer", "champResultPoints"}, 0.86)
    for place = 1, 8 do
        hudSprite(page, "champPlayerPosition" .. place, "hud_icon", 0.05, 0.86 - 0.06 * place, false)
        hudSprite(page, "champPlayerHighlight" .. place, "hud_panel", 0.5, 0.86 - 0.06 * place, false)
    end
    hudButton(page, "champResultsNext", "S_CONTINUE", 0.5, 0.2, "champResultsNext")
    hudButtonGroup(page, "champResultsButtons", {"champResultsNext"})
end
