-- The results board ("RESULTS_PAGE") of standard and elimination races: track and mode titles,
-- the driver score, eight rows of player, car, time, points and driver score with a highlight
-- per place, and the buttons: "standardResultsNext" ends a one-race playlist (the session is
-- left) and goes back to the menus, or in a playlist of several races opens the championship
-- standings, which go on to the next race; "playAgain" runs the next race. A hot-spot race
-- gets its own board on the page instead: titles, eight rows of player, car, score and points
-- with the player's place marks, and "hotSpotResultsNext" back to the menus.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function standardResultsNext()
    if Playlist.getIsSingleRaceEvent() then
        HudControlManager.nextRace()
        HudControlManager.changeToState("FrontendState")
    else
        UserInterfaceSystem.changeToPage("CHAMPIONSHIP_RESULTS_PAGE")
    end
end

function hotSpotResultsNext()
    standardResultsNext()
end

function playAgain()
    HudControlManager.nextRace()
end

function createStandardResult()
    if Playlist.getRaceMode(Playlist.getCurrentPlaylistIndex()) == "S_HOTSPOT" then
        createHotSpotResult()
        return
    end
    local page = "RESULTS_PAGE"
    UserInterfaceSystem.addPage(page, false, "standardResultsButtons")
    hudText(page, "resultTrackTitle", "", 0.3, 0.92, true)
    hudText(page, "resultModeTitle", "", 0.7, 0.92, true)
    hudText(page, "driverScoreValue", "", 0.85, 0.86, true)
    hudBoardRows(page, {"resultPlayer", "resultModel", "resultTime", "resultPoints", "resultDriverScore"}, 0.86)
    for place = 1, 8 do
        hudSprite(page, "standardPlayerHighlight" .. place, "hud_panel", 0.5, 0.86 - 0.06 * place, false)
        hudSprite(page, "eliminationPlayerHighlight" .. place, "hud_panel", 0.5, 0.86 - 0.06 * place, false)
    end
    hudButton(page, "standardResultsNext", "S_CONTINUE", 0.65, 0.2, "standardResultsNext")
    hudButton(page, "playAgain", "S_PLAY_AGAIN", 0.35, 0.2, "playAgain")
    hudButtonGroup(page, "standardResultsButtons", {"standardResultsNext", "playAgain"})
end

function createHotSpotResult()
    hudPlacesResultsBoard("hotSpot")
end
