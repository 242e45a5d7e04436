-- The race-info popup "RACEINFO_POPUP_PAGE": the playlist's race as it will start (track,
-- layout, direction, mode, laps, class and computer drivers). The free-play set-up's "Race info"
-- opens it, and SQUARE on the search page (the menus' controls call activateRaceInfoPopupPage);
-- A or BACK closes it.
local infoRows = {"raceInfoTrack", "raceInfoLayout", "raceInfoDirection", "raceInfoMode", "raceInfoLaps",
    "raceInfoClass", "raceInfoAi"}

-- The layout's text key of a playlist race.
function layoutText(race)
    if Playlist.getTrackShort(race) then
        return "S_LAYOUT_SHORT"
    elseif Playlist.getTrackShortcuts(race) then
        return "S_LAYOUT_SHORTCUTS"
    end
    return "S_LAYOUT_FULL"
end

function directionText(reverse)
    return reverse and "S_REVERSE" or "S_FORWARD"
end

function activateRaceInfoPopupPage()
    if Playlist.getPlaylistSize() == 0 then
        return
    end
    local texts = {GameContent.getTrackName(Playlist.getTrackIndex(0)), layoutText(0),
        directionText(Playlist.getTrackReverse(0)), Playlist.getRaceMode(0), Playlist.getMaxLaps(0) .. " x",
        GameContent.getClassName(Playlist.getRaceClassIndex(0)), aiLevelTexts[Playlist.getAILevel()] or ""}
    for i, row in ipairs(infoRows) do
        UserInterfaceSystem.updateFontText(row, texts[i])
    end
    openPopup("RACEINFO_POPUP_PAGE")
end

function onRaceInfoClosed()
    closePopup()
end

function createRaceInfoPopupPage()
    local page = "RACEINFO_POPUP_PAGE"
    UserInterfaceSystem.addPage(page, false, page)
    addPopupBox(page, "raceInfoBox", 0.5, 0.5, 2.0, 4.0)
    addText(page, "raceInfoTitle", "S_RACE_INFO", 0.5, 0.85, 28)
    local labels = {"S_TRACK", "S_LAYOUT", "S_DIRECTION", "S_RACE_MODE", "S_LAPS", "S_CAR_CLASS", "S_AI_DRIVERS"}
    for i, label in ipairs(labels) do
        local y = 0.75 - 0.065 * (i - 1)
        addText(page, infoRows[i] .. "Label", label, 0.32, y, 20, "LEFT")
        addText(page, infoRows[i], "", 0.6, y, 20, "LEFT")
    end
    addChoiceButton(page, "raceInfoOk", "S_OK", 0.5, 0.22, "onRaceInfoClosed", 0, nil, true)
    UiHighlightGroup.create(page, UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    UiHighlightGroup.addButtonToGroup("raceInfoOk")
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
end
